#pragma once

#include "SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

// A folder of one test's own, removed afterwards, that also holds the settings the test reads and writes,
// so tests side by side never share a setting.
class CTemporarySettings
{
public:
    CTemporarySettings()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "no temporary folder";
        m_folder = pattern;
        setenv("TARNWICK_CONFIG_HOME", m_folder.c_str(), 1);
        ResetSettingsStore();
    }
    ~CTemporarySettings()
    {
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        std::filesystem::remove_all(m_folder);
    }
    CTemporarySettings(const CTemporarySettings&) = delete;
    CTemporarySettings& operator=(const CTemporarySettings&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};
