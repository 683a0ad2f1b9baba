#pragma once

#include "DesktopOpener.h"

// Opens through the freedesktop.org "xdg-open" command, started with an argument list (no shell) and
// not waited for, since a viewer may stay open for as long as the person likes.
class CXdgDesktopOpener : public CDesktopOpener
{
public:
    int32_t Open(const std::string& path) override;
};
