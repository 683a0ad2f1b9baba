#pragma once

#include "DesktopOpener.h"

// Hands files, folders and web pages (http and https only) to the desktop through QDesktopServices.
// Any other scheme is taken as a file name, so a setting or a file cannot make the desktop run an
// arbitrary handler.
class CQtDesktopOpener : public CDesktopOpener
{
public:
    int32_t Open(const std::string& path) override;
};
