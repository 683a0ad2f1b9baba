#pragma once

#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The user's and machine's settings in a folder of this test's own, removed afterwards.
class CTempSettings
{
public:
    CTempSettings()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-link-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "no temporary folder";
        m_dir = pattern;
        setenv("TARNWICK_CONFIG_HOME", m_dir.c_str(), 1);
        ResetSettingsStore();
    }
    ~CTempSettings()
    {
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        std::filesystem::remove_all(m_dir);
    }
    CTempSettings(const CTempSettings&) = delete;
    CTempSettings& operator=(const CTempSettings&) = delete;

private:
    std::string m_dir;
};
