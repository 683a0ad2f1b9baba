/*
 * Gives the shell's tests private settings and a window that records what it is asked. The
 * settings folder is chosen through an environment variable of the whole process, so one
 * TempSettings should live at a time, and it must be declared before the objects that load or save
 * settings.
 */
#pragma once

#include "FrameWindow.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Settings of the test's own in a fresh folder, removed after.
class TempSettings
{
public:
    TempSettings()
    {
        // mkdtemp replaces the X characters in place, so the string must be writable and holds the
        // real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-shell-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "no temporary folder";
        m_dir = pattern;
        // The variable is set before the reset, so that the store starts over with the new folder.
        setenv("TARNWICK_CONFIG_HOME", m_dir.c_str(), 1);
        ResetSettingsStore();
    }
    ~TempSettings()
    {
        // The store is turned away from the folder before the folder is deleted.
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        std::filesystem::remove_all(m_dir);
    }
    std::string File(const std::string& name) const { return (m_dir / name).string(); }

private:
    std::filesystem::path m_dir;
};

// Records the view's scroll size the frame's logic sets and answers the connection dialog.
class FakeFrameWindow : public CFrameWindow
{
public:
    void RepaintView() override {}
    void SetViewScrollSize(int32_t width, int32_t height) override { scrollSize = {width, height}; }
    void FrameStateChanged() override {}
    bool RunConnectDialog(int32_t& dialogKind, uint32_t& parameter) override
    {
        // On cancel the caller's two values stay untouched.
        if (!connectAnswer.first)
            return false;
        dialogKind = connectAnswer.first;
        parameter = connectAnswer.second;
        return true;
    }

    bool RunWindowCommand(int32_t id) override
    {
        windowCommands.push_back(id);
        return true;
    }

    std::pair<int32_t, int32_t> scrollSize{};
    std::vector<int32_t> windowCommands;
    // The connection dialog's answer; kind 0 cancels.
    std::pair<int32_t, uint32_t> connectAnswer{};
};
