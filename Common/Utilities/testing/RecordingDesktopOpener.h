#pragma once

#include "DesktopOpener.h"

#include <string>
#include <vector>

// A desktop opener for tests: records every path handed to it and reports success. It installs itself
// as the opener in force for its lifetime.
class CRecordingDesktopOpener : public CDesktopOpener
{
public:
    CRecordingDesktopOpener() : m_previous(SetDesktopOpener(this)) {}
    ~CRecordingDesktopOpener() override { SetDesktopOpener(m_previous); }
    CRecordingDesktopOpener(const CRecordingDesktopOpener&) = delete;
    CRecordingDesktopOpener& operator=(const CRecordingDesktopOpener&) = delete;

    int32_t Open(const std::string& path) override
    {
        opened.push_back(path);
        return SHELL_SUCCESS;
    }
    std::vector<std::string> opened;

private:
    CDesktopOpener* m_previous;
};
