// The register tools in the main frame: the browser in the frame's dock, the watch window and browser
// commands, the PE menu's register and memory commands, and a memory viewer opened on the connected host.
#include "../../tests/ShellTestSupport.h"
#include "ChildView.h"
#include "FrameCommands.h"
#include "FrameProbeLink.h"
#include "MainFrame.h"
#include "MemoryViewerDlgBar.h"
#include "NetBrowserDlgBar.h"
#include "RegisterTools.h"
#include "ScriptedPrompt.h"
#include "SimProbeServer.h"
#include "TWKHexEdit.h"
#include "WatchDlg.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QTreeView>

#include <gtest/gtest.h>

namespace
{
class RegisterToolsInFrame : public ::testing::Test
{
protected:
    TempSettings settings;
    CScriptedPrompt prompt;
};
} // namespace

TEST_F(RegisterToolsInFrame, TheToolsLiveInTheFrameAndReachTheConnectedHost)
{
    CSimProbeServer server{ProbeSimConfig()};
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    const uint8_t bytes[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    server.Probe().Memory().Write(0x2000, bytes, 4);

    CMainFrame frame;
    EXPECT_NE(qobject_cast<CNetBrowserDlgBar*>(frame.BrowserDock()->widget()), nullptr);
    ASSERT_TRUE(frame.RunCommand(CRegisterTools::kNetworkBrowser));
    EXPECT_TRUE(frame.BrowserDock()->isVisibleTo(&frame));
    ASSERT_TRUE(frame.RunCommand(CRegisterTools::kWatchWindow));
    EXPECT_TRUE(frame.RegisterTools().WatchWindow().isVisible());
    frame.RunCommand(CRegisterTools::kWatchWindow);
    EXPECT_FALSE(frame.RegisterTools().WatchWindow().isVisible());

    AnswerConnectWithProbe(frame, server);
    ASSERT_TRUE(frame.RunCommand(FrameCommand::kConnect));
    ASSERT_EQ(frame.Logic().Model().ActivePEs.GetCount(), 1);
    EXPECT_EQ(frame.RegisterTools().Browser().Tree()->model()->rowCount(), 1);

    const IntPoint at = frame.View().Logic().ToWindow(IntPoint{100, 150});
    std::unique_ptr<QMenu> popup(frame.View().BuildContextMenu(QPoint(at.x, at.y)));
    ASSERT_NE(popup, nullptr);
    QStringList texts;
    for (QAction* action : popup->actions())
        texts << action->text();
    EXPECT_TRUE(texts.contains("&Edit Memory...")) << texts.join(",").toStdString();
    EXPECT_TRUE(texts.contains("Edit &Registers..."));

    int32_t host = frame.Logic().Model().ActivePEs.GetAt(0)->GetID();
    ASSERT_TRUE(frame.OpenMemoryViewer(host, true, 0x2000, 0x10, true, 1, true, 16)) << prompt.LastText();
    ASSERT_EQ(frame.RegisterTools().MemoryViewers().size(), 1u);
    CMemoryViewerDlgBar& viewer = *frame.RegisterTools().MemoryViewers()[0];
    EXPECT_EQ(viewer.Viewer().DestID(), CMemoryViewer::kHostDestID);
    uint32_t length = 0;
    const uint8_t* shown = viewer.HexEdit()->GetData(&length);
    ASSERT_EQ(length, 0x10u);
    EXPECT_EQ(shown[0], 0xDE);
    EXPECT_EQ(shown[3], 0xEF);
    frame.CloseMemoryViewer(host);
    EXPECT_TRUE(viewer.isMinimized());

    prompt.QueueAnswer(IDYES); // disconnect
    ASSERT_TRUE(frame.RunCommand(FrameCommand::kConnect));
    prompt.QueueAnswer(IDNO); // do not save
    frame.close();
}
