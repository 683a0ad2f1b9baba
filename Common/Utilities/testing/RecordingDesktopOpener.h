#pragma once

#include "DesktopOpener.h"

#include <string>
#include <vector>

// A desktop opener for tests: keeps every path handed to it and reports success.
class CRecordingDesktopOpener : public CDesktopOpener
{
public:
    int32_t Open(const std::string& path) override
    {
        opened.push_back(path);
        return SHELL_SUCCESS;
    }
    std::vector<std::string> opened;
};
