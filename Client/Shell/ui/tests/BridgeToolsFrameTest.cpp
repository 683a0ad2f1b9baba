// The Tsi721 tools in the main frame: connected over PCIe to the simulated bridge, the host's popup
// offers "Port Status...", which opens one window per bridge and shows the bridge's state.
#include "../../../Fabric/tests/FabricSample.h"
#include "../../tests/ShellTestSupport.h"
#include "ChildView.h"
#include "FabricParser.h"
#include "FrameCommands.h"
#include "GridCtrl.h"
#include "MainFrame.h"
#include "ScriptedPrompt.h"
#include "SimFabric.h"
#include "SimTsi721Api.h"
#include "VavozDMARegistersDlg.h"
#include "VavozMessageRxDlg.h"
#include "VavozMessageTxRegistersDlg.h"
#include "VavozPCIeToSRIODlg.h"
#include "VavozSRIOPortStatusDlg.h"
#include "VavozSRioToPCIeDlg.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

namespace
{
QAction* Find(QMenu& popup, const QString& text)
{
    for (QAction* action : popup.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}
// The frame's connect dialog answers the PCIe link (kind 9), board 0.
void ConnectOverPcie(CMainFrame& frame)
{
    frame.SetConnectDialog(
        [](QWidget*, int32_t& kind, uint32_t& parameter)
        {
            kind = 9;
            parameter = 0;
            return true;
        });
}
} // namespace

TEST(BridgeToolsInFrame, PortStatusOpensOnTheConnectedBridge)
{
    TempSettings settings;
    CScriptedPrompt prompt;
    CSimTsi721Api bridge{SampleFabric("host-switch-endpoints.fab")};
    CTsi721Api::SetInstance(&bridge);
    {
        CMainFrame frame;
        ConnectOverPcie(frame);
        ASSERT_TRUE(frame.RunCommand(FrameCommand::kConnect));
        ASSERT_EQ(frame.Logic().Model().ActivePEs.GetCount(), 1) << prompt.LastText();
        EXPECT_EQ(frame.Logic().Model().ActivePEs.GetAt(0)->DeviceID, 0x80AB);

        const IntPoint at = frame.View().Logic().ToWindow(IntPoint{100, 150});
        for (int opened = 0; opened < 2; ++opened)
        {
            std::unique_ptr<QMenu> popup(frame.View().BuildContextMenu(QPoint(at.x, at.y)));
            ASSERT_NE(popup, nullptr);
            emit popup->aboutToShow(); // as it opens: the enable rules are evaluated
            QAction* portStatus = Find(*popup, "Port Status...");
            ASSERT_NE(portStatus, nullptr);
            EXPECT_TRUE(portStatus->isEnabled());
            portStatus->trigger();
        }
        const auto windows = frame.findChildren<CVavozSRIOPortStatusDlg*>();
        ASSERT_EQ(windows.size(), 1);
        EXPECT_TRUE(windows[0]->isVisible());
        EXPECT_EQ(windows[0]->windowTitle(), "Port Status - Node 1");
        EXPECT_EQ(windows[0]->LinkState()->text(), "5 Gbps x4");

        prompt.QueueAnswer(IDYES); // disconnect
        ASSERT_TRUE(frame.RunCommand(FrameCommand::kConnect));
        std::unique_ptr<QMenu> popup(frame.View().BuildContextMenu(QPoint(at.x, at.y)));
        ASSERT_NE(popup, nullptr);
        emit popup->aboutToShow();
        QAction* portStatus = Find(*popup, "Port Status...");
        ASSERT_NE(portStatus, nullptr);
        EXPECT_FALSE(portStatus->isEnabled());
        prompt.QueueAnswer(IDNO); // do not save
        frame.close();
    }
    CTsi721Api::SetInstance(nullptr);
}

// The bridge windows open from its popup, one of each per bridge, on what it holds.
TEST(BridgeToolsInFrame, TheBridgeWindowsOpenFromThePopup)
{
    TempSettings settings;
    CScriptedPrompt prompt;
    auto fabric = SampleFabric("host-switch-endpoints.fab");
    CSimTsi721Api bridge{fabric};
    CTsi721Api::SetInstance(&bridge);
    {
        CMainFrame frame;
        ConnectOverPcie(frame);
        ASSERT_TRUE(frame.RunCommand(FrameCommand::kConnect));
        uint32_t running = 1u << 21;
        ASSERT_EQ(fabric->MaintWrite(0, 0xFFFFFFFF, 0, 0x51014, &running, 1, 4, 0, false), 0);
        const IntPoint at = frame.View().Logic().ToWindow(IntPoint{100, 150});
        for (const char* item : {"PCIe to RapidIO Bridge...", "RapidIO to PCIe Bridge...", "DMA Registers...",
                                 "Msg Tx Registers...", "Msg Rx Registers...", "DMA Registers..."})
        {
            std::unique_ptr<QMenu> popup(frame.View().BuildContextMenu(QPoint(at.x, at.y)));
            ASSERT_NE(popup, nullptr);
            emit popup->aboutToShow(); // as it opens: the enable rules are evaluated
            QAction* action = Find(*popup, item);
            ASSERT_NE(action, nullptr) << item;
            EXPECT_TRUE(action->isEnabled());
            action->trigger();
        }
        const auto dma = frame.findChildren<CVavozDMARegistersDlg*>();
        ASSERT_EQ(dma.size(), 1);
        EXPECT_EQ(dma[0]->windowTitle(), "DMA Registers - Node 1");
        EXPECT_EQ(dma[0]->Grid()->CellText(0, 2), "RUN");
        EXPECT_EQ(frame.findChildren<CVavozMessageTxRegistersDlg*>().size(), 1);
        EXPECT_EQ(frame.findChildren<CVavozMessageRxDlg*>().size(), 1);
        ASSERT_EQ(frame.findChildren<CVavozPCIeToSRIODlg*>().size(), 1);
        EXPECT_EQ(frame.findChildren<CVavozPCIeToSRIODlg*>()[0]->windowTitle(),
                  "PCIe to RapidIO Bridge - Node 1");
        EXPECT_EQ(frame.findChildren<CVavozSRioToPCIeDlg*>().size(), 1);
        prompt.QueueAnswer(IDYES); // disconnect
        ASSERT_TRUE(frame.RunCommand(FrameCommand::kConnect));
        prompt.QueueAnswer(IDNO); // do not save
        frame.close();
    }
    CTsi721Api::SetInstance(nullptr);
}
