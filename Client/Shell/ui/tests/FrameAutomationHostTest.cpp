// Automation over the real main frame connected to a simulated probe: its flag, its map, its copy-map
// command and its memory viewers.
#include "FrameAutomationHost.h"
#include "Automation.h"
#include "FrameCommands.h"
#include "FrameProbeLink.h"
#include "MainFrame.h"
#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"
#include "SimProbeServer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace
{
TEST(FrameAutomationHost, DrivesTheFramesMapClipboardAndMemoryViewers)
{
    TempSettings settings;
    CScriptedPrompt prompt;
    CSimProbeServer server{ProbeSimConfig()};
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    CMainFrame frame;
    CFrameAutomationHost host(frame);
    CAutomation automation(host);
    EXPECT_FALSE(std::get<bool>(automation.Invoke("IsConnected", {}).value));

    AnswerConnectWithProbe(frame, server);
    ASSERT_TRUE(frame.RunCommand(FrameCommand::kConnect));
    EXPECT_TRUE(std::get<bool>(automation.Invoke("IsConnected", {}).value));
    const std::vector<int32_t> nodes =
        std::get<std::vector<int32_t>>(automation.Invoke("GetNodeList", {}).value);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0] >> 16, 0);

    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(std::get<bool>(automation.Invoke("MapToClipboard", {}).value));
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());

    const AutomationResult opened =
        automation.Invoke("MemoryViewerOpen", {uint32_t{0}, uint32_t{0}, uint32_t{0x100}, uint32_t{64}, false,
                                               uint32_t{4}, true, uint32_t{4}});
    EXPECT_FALSE(opened.Failed()) << opened.text << " / " << prompt.LastText();
    EXPECT_FALSE(automation.Invoke("MemoryViewerClose", {uint32_t{0}}).Failed());
    EXPECT_EQ(automation.Invoke("MemoryViewerClose", {uint32_t{4}}).status, -10000);
}
} // namespace
