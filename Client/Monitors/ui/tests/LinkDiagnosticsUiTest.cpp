// The connection popup's link diagnostics: the bit-error-rate monitor, offered at the end of a Tsi500
// whose port block it reads, driven through a run with injected errors; the link status report of a
// desynchronised link in its dialog and the re-synchronisation that mends it.
#include "../../../Shell/tests/ShellTestSupport.h"
#include "BitErrorRatesDlg.h"
#include "ChildView.h"
#include "LinkInfoDlg.h"
#include "MainFrame.h"
#include "MonitorFabric.h"
#include "MonitorTools.h"
#include "PerfCounterRegistry.h"
#include "Preferences.h"
#include "RioHal.h"
#include "ScreenShot.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace
{
// Builds the context menu at a map point and finds an entry by its exact text, mnemonic &
// included. The caller's menu pointer owns the action returned, and each call replaces that menu,
// so an action from an earlier call on the same pointer is dead after the next one.
QAction* PopupItem(CMainFrame& frame, int x, int y, const QString& text, std::unique_ptr<QMenu>& menu)
{
    const IntPoint at = frame.View().Logic().ToWindow(IntPoint{x, y});
    menu.reset(frame.View().BuildContextMenu(QPoint(at.x, at.y)));
    // No menu at that point counts as an empty list, so the result is null as for a missing entry.
    for (QAction* action : menu ? menu->actions() : QList<QAction*>{})
        if (action->text() == text)
            return action;
    return nullptr;
}

class LinkDiagnostics : public MonitorFabric
{
protected:
    void Seconds(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            // The clock moves first, so that each tick finds a full second gone by.
            clock.Advance(1000);
            window.Logic().Tick();
        }
    }
    // Members are built from top to bottom and destroyed in reverse: the settings are there before
    // the tools and the window, and frame outlives the tools that are given its address.
    TempSettings settings;
    QWidget frame;
    CMonitorTools tools{&frame,
                        model,
                        *CRioHal::GetInstance(),
                        *CPreferences::GetInstance(),
                        CPerfCounterRegistry::GetInstance(),
                        [this] {
                            return ViewContext{kSwitch, 1};
                        },
                        [this] { return connected; }};
    CBitErrorRatesDlg window{*CRioHal::GetInstance()};
};
} // namespace

TEST(LinkDiagnosticsPopup, TheBitErrorRateMonitorIsOfferedAtATsi500sEndOnly)
{
    TempSettings settings;
    CScriptedPrompt prompt;
    CMainFrame frame;
    BuildMonitorMap(frame.Logic().Model(), 0x0500, 0x000D);
    std::unique_ptr<QMenu> menu;
    // The edge to ep7 near the switch's end: port 2.
    QAction* monitor = PopupItem(frame, 300, 180, "&Bit Error Rate...", menu);
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(monitor->isEnabled());
    // Not connected: nothing to report on.
    ASSERT_NE(PopupItem(frame, 300, 180, "&Link Status...", menu), nullptr);
    EXPECT_FALSE(PopupItem(frame, 300, 180, "&Link Status...", menu)->isEnabled());
    EXPECT_FALSE(PopupItem(frame, 300, 180, "Re-sync &AckIDs", menu)->isEnabled());
    // Looked up again because the calls above have destroyed the menu that monitor belonged to.
    PopupItem(frame, 300, 180, "&Bit Error Rate...", menu)->trigger();
    ASSERT_EQ(frame.MonitorTools().BitErrorRateMonitors().size(), 1u);
    EXPECT_EQ(frame.MonitorTools().BitErrorRateMonitors()[0]->windowTitle(),
              "Bit Error Rates - Node 2, Port 2");
    // Another family keeps other registers where the Tsi500 counts its errors.
    frame.Logic().Model().ActivePEs.GetAt(1)->DeviceID = 0x0578;
    // The entry is still in the popup and only disabled; a missing one would give a null pointer
    // here.
    EXPECT_FALSE(PopupItem(frame, 300, 180, "&Bit Error Rate...", menu)->isEnabled());
    // Queued before close, which asks whether to save.
    prompt.QueueAnswer(IDNO);
    frame.close();
}

TEST_F(LinkDiagnostics, BitErrorRateMonitorShowsARun)
{
    Serve("0x0500", "0x000D");
    Fabric(
        [](CSimFabric& f)
        {
            f.SetPortCrcErrors(1, 1, 0.02);
            return 0;
        });
    StartTraffic(1000);
    window.Logic().SetTarget(&PE(kSwitch), 1, &model.ActivePEs, &model.ActiveConnections, &connected);
    std::vector<PerfMonReportData> reports;
    window.SetReportWriter([&](const PerfMonReportData& d) { reports.push_back(d); });
    EXPECT_EQ(window.BufferList()->count(), 8);
    // Setting the index in code does not emit activated, so the pick of a user is played by hand;
    // row 2 comes back as "Buffer 2" in the report caption.
    emit window.BufferList()->activated(2);
    window.show();
    window.EnableButton()->click();
    EXPECT_EQ(window.EnableButton()->text(), "Disable");
    Seconds(30);
    // 1000 packets a second with an error share of 0.02 make 20 errors a second, and 30 seconds
    // make 600: the reading is the total of the run, not a rate.
    EXPECT_EQ(window.LastReading(CBitErrorRatesLogic::kCrcErrors)->text(), "600");
    window.MaxYEdit(CBitErrorRatesLogic::kCrcErrors)->setText("1000");
    emit window.MaxYEdit(CBitErrorRatesLogic::kCrcErrors)->editingFinished();
    Seconds(5);
    EXPECT_FALSE(SaveScreen(window, "bit-error-rate-monitor").empty());
    window.ReportButton()->click();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].series[0].caption, "Outbound Retries on CRC Error - Buffer 2");
    window.EnableButton()->click();
    EXPECT_EQ(window.EnableButton()->text(), "Enable");
}

TEST_F(LinkDiagnostics, LinkStatusFindsADesynchronisedLinkThatResyncMends)
{
    Serve("0x0578", "0x000D");
    Fabric(
        [](CSimFabric& f)
        {
            f.DesyncAckIDs(1, 1, 5);
            return 0;
        });
    std::unique_ptr<CLinkInfoDlg> dialog = tools.MakeLinkStatus(kSwitch, 1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Link Status - Node 2, Port 1");
    dialog->show();
    EXPECT_TRUE(dialog->Report()->toPlainText().contains("Error: AckID Misalignment problem."));
    EXPECT_FALSE(SaveScreen(*dialog, "link-status-report").empty());
    dialog->close();
    EXPECT_EQ(tools.ResyncAckIDs(kSwitch, 1), "AckIDs have been re-synched.");
    // The report is read from a dialog made after the re-synchronisation; the assignment also
    // destroys the first dialog.
    dialog = tools.MakeLinkStatus(kSwitch, 1);
    dialog->show();
    // The word is part of the error line found above, so its absence shows that the error is gone.
    EXPECT_FALSE(dialog->Report()->toPlainText().contains("Misalignment"));
}
