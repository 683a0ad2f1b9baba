#pragma once

#include "ManualClock.h"
#include "NetworkModel.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A test with its own settings folder, bitmap folder, a still clock and a recording prompt.
class MapTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string TempPath(const std::string& name) const { return (m_folder / name).string(); }
    std::string BitmapFolder() const { return (m_folder / "bitmaps/").string(); }
    // A bitmap file of the given size in the bitmap folder.
    void WriteBitmap(const std::string& name, int32_t width, int32_t height) const;

    TempFolder m_temp;
    std::filesystem::path m_folder = m_temp.Path();
    CManualClock m_clock{0};
    CScriptedPrompt m_prompt;
};

// Adds a PE at the next position of pes.
CPEPrimitive& AddPE(CPEList& pes, uint32_t typeFlags, uint16_t destID, int32_t ports);
// Adds a live, "Up" connection at the next position of conns.
CConnectionPrimitive& Connect(CConnectionList& conns, int32_t pe1, int32_t port1, int32_t pe2, int32_t port2);
// Gives every PE of the active map a node and every connection an edge in the expanded view.
void DrawActiveMap(CNetworkModel& model);
// The fixtures folder of the sources.
std::string FixturePath(const std::string& name);
