// The monitor windows: opened from the network view's PE and connection popups of the main frame as a
// right-click opens them, reused per node and port, closed with the connection; and each driven as a
// user would through a run against the simulated fabric, with its picture.
#include "../../../Shell/tests/ShellTestSupport.h"
#include "ChartSet.h"
#include "ChildView.h"
#include "GenericPerfMonDlg.h"
#include "MainFrame.h"
#include "MonitorFabric.h"
#include "MonitorTools.h"
#include "OScopeCtrl.h"
#include "PerfCounterRegistry.h"
#include "RioHal.h"
#include "ScreenShot.h"
#include "TSI578PerfMonDlg.h"
#include "ThruputDlg.h"
#include "TrafficEfficiencyDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace
{
// The popup a right-click at the map point shows, as it opens.
std::unique_ptr<QMenu> Popup(CMainFrame& frame, int x, int y)
{
    const IntPoint at = frame.View().Logic().ToWindow(IntPoint{x, y});
    std::unique_ptr<QMenu> popup(frame.View().BuildContextMenu(QPoint(at.x, at.y)));
    // The menu is never shown on screen here, so the signal Qt sends when a menu opens is emitted
    // by hand.
    if (popup)
        emit popup->aboutToShow();
    return popup;
}

// The text must match exactly, with its & mnemonic. The action returned belongs to the menu and
// goes with it.
QAction* Item(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

class MonitorPopups : public ::testing::Test
{
protected:
    TempSettings settings;
    CScriptedPrompt prompt;
};

class MonitorRuns : public MonitorFabric
{
protected:
    // Runs n simulated seconds. The tick is handed in because the windows have different logics,
    // and one step may have to tick two of them at the same clock time.
    void Seconds(int n, const std::function<void()>& tick)
    {
        for (int i = 0; i < n; ++i)
        {
            clock.Advance(1000);
            tick();
        }
    }
    TempSettings settings;
};
} // namespace

// Walks one map through the life of the windows: opening from the popups, reuse for the same node,
// release on closing, a switch of another family, the end of an edge without a switch port, and
// the closing of the connection. The steps build on each other, so their order matters.
TEST_F(MonitorPopups, ThePEAndConnectionPopupsOpenTheMonitors)
{
    CMainFrame frame;
    CNetworkModel& model = frame.Logic().Model();
    BuildMonitorMap(model, 0x0374, 0x0038);
    CMonitorTools& tools = frame.MonitorTools();

    // The switch at (250, 180).
    auto popup = Popup(frame, 250, 180);
    ASSERT_NE(popup, nullptr);
    QAction* monitor = Item(*popup, "Performance Monitor...");
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(monitor->isEnabled());
    monitor->trigger();
    ASSERT_EQ(tools.GenericMonitors().size(), 1u);
    CGenericPerfMonDlg& window = *tools.GenericMonitors()[0];
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "IDT CPS/VPS-1848 Performance Monitor - Node 2");
    EXPECT_EQ(window.CounterList(0)->count(), 23);
    EXPECT_EQ(window.PortList(0)->count(), 18);
    EXPECT_FALSE(window.MaxYEdit(0)->isEnabled());
    // The unnamed popup lives until the end of this statement, long enough for its action to be
    // triggered.
    Item(*Popup(frame, 250, 180), "Performance Monitor...")->trigger();
    EXPECT_EQ(tools.GenericMonitors().size(), 1u) << "the node's window comes up again";

    // The edge to ep7 near the switch's end: port 2.
    popup = Popup(frame, 300, 180);
    ASSERT_NE(popup, nullptr);
    for (const char* text : {"&Traffic Efficiency...", "T&hroughput..."})
    {
        QAction* action = Item(*popup, text);
        ASSERT_NE(action, nullptr) << text;
        EXPECT_TRUE(action->isEnabled()) << text;
        action->trigger();
    }
    ASSERT_EQ(tools.ThroughputMonitors().size(), 1u);
    ASSERT_EQ(tools.EfficiencyMonitors().size(), 1u);
    EXPECT_EQ(tools.ThroughputMonitors()[0]->windowTitle(), "Throughput - Node 2, Port 2, Inbound");
    EXPECT_EQ(tools.EfficiencyMonitors()[0]->windowTitle(), "Traffic Efficiency - Node 2, Port 2, Inbound");
    EXPECT_TRUE(tools.ThroughputMonitors()[0]->ReportButton()->isVisibleTo(tools.ThroughputMonitors()[0]))
        << "the frame writes the performance report";

    // A closed window serves the next node; a Tundra switch gets the Tsi57x monitor.
    window.close();
    // After closing, -1 stands for no node, which frees the window to be taken for another.
    EXPECT_EQ(window.Logic().GetNode(), -1);
    // The switch changes family in place, in the model. The popup is built again afterwards
    // because the old one was made for the former identifiers.
    CPEPrimitive& sw = *model.ActivePEs.GetAt(1);
    sw.DeviceID = 0x0578;
    sw.VendorID = 0x000D;
    popup = Popup(frame, 250, 180);
    EXPECT_EQ(Item(*popup, "Performance Monitor...") != nullptr, true);
    Item(*popup, "Performance Monitor...")->trigger();
    ASSERT_EQ(tools.Tsi57xMonitors().size(), 1u);
    EXPECT_EQ(tools.Tsi57xMonitors()[0]->windowTitle(), "IDT Tsi-578 Performance Monitor - Node 2");

    // The edge's endpoint end offers no switch port to monitor.
    popup = Popup(frame, 500, 180);
    // x = 500 is the far end of the same edge that was hit at x = 300 near the switch. The entry
    // is still there but disabled.
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(Item(*popup, "T&hroughput..."), nullptr);
    EXPECT_FALSE(Item(*popup, "T&hroughput...")->isEnabled());

    // The connection closing closes every monitor.
    tools.Update(true);
    tools.Update(false);
    for (QWidget* w : std::initializer_list<QWidget*>{
             tools.Tsi57xMonitors()[0], tools.ThroughputMonitors()[0], tools.EfficiencyMonitors()[0]})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(tools.ThroughputMonitors()[0]->Logic().GetNode(), -1);
    prompt.QueueAnswer(IDNO); // do not save
    frame.close();
}

TEST_F(MonitorRuns, GenericMonitorShowsARun)
{
    Serve("0x0374", "0x0038");
    CGenericPerfMonDlg window(*CRioHal::GetInstance(), CPerfCounterRegistry::GetInstance());
    // Made directly rather than by the tools, the window has to be given its node and its
    // catalogue before counters can be picked.
    window.Logic().SetTarget(&PE(kSwitch), &model.ActivePEs, &model.ActiveConnections, &connected);
    window.Logic().BuildCatalogue(0x0038, 0x0374);
    // Each pair holds a counter row and a port row: {4, 2} picks row 4 of the counter list and row
    // 2 of the port list for trace 1.
    const std::pair<int, int> traces[] = {{17, 1}, {4, 2}, {13, 2}, {1, 1}};
    for (int t = 0; t < 4; ++t)
    {
        emit window.PortList(t)->activated(traces[t].second);
        emit window.CounterList(t)->activated(traces[t].first);
    }
    // Max Y is open for editing only with auto range off, so the box is cleared before the 1500 is
    // entered.
    window.AutoRangeBox(3)->setChecked(false);
    ASSERT_TRUE(window.MaxYEdit(3)->isEnabled());
    window.MaxYEdit(3)->setText("1500");
    emit window.MaxYEdit(3)->editingFinished();
    EXPECT_EQ(window.Charts().Chart(3)->Model().Upper(), 1500);
    StartTraffic(1000);
    window.show();
    window.EnableButton()->click();
    EXPECT_EQ(window.EnableButton()->text(), "Disable");
    EXPECT_TRUE(window.Charts().TimerRunning());
    Seconds(40, [&] { window.Logic().Tick(); });
    // The last point is a rate per second, not a total: 1000 packets a second with 5 percent
    // leeway.
    EXPECT_NEAR(window.Charts().Chart(0)->Model().History(0).back(), 1000, 50);
    EXPECT_FALSE(SaveScreen(window, "generic-perfmon").empty());
    window.EnableButton()->click();
    EXPECT_EQ(window.EnableButton()->text(), "Enable");
    EXPECT_FALSE(window.Charts().TimerRunning());
}

TEST_F(MonitorRuns, Tsi57xMonitorShowsARun)
{
    Serve("0x0578", "0x000D");
    CTSI578PerfMonDlg window(*CRioHal::GetInstance());
    window.Logic().SetTarget(&PE(kSwitch), &model.ActivePEs, &model.ActiveConnections, &connected);
    const CTSI578PerfMonDlg::TraceControls& c = window.Trace(0);
    emit c.event->activated(2); // "All Unicast Packets"
    emit c.port->activated(2);
    // setChecked emits toggled, so with no Refresh running these go to the logic just as a click
    // would.
    c.out->setChecked(true);
    for (QCheckBox* box : c.priorities)
        box->setChecked(true);
    const CTSI578PerfMonDlg::TraceControls& d = window.Trace(1);
    emit d.event->activated(5); // "Unicast Data Words (32 bit)"
    emit d.counter->activated(1);
    emit d.port->activated(1);
    d.priorities[0]->setChecked(true);
    StartTraffic(1500, 64);
    window.show();
    window.EnableButton()->click();
    Seconds(40, [&] { window.Logic().Tick(); });
    // Reads the simulated device itself, to show that the choices were programmed into it and not
    // merely kept by the window.
    EXPECT_EQ(Device(0x13220) >> 16, 0xF101u);
    // Calling back() on an empty history would be undefined, so the test stops here if nothing was
    // plotted.
    ASSERT_FALSE(window.Charts().Chart(0)->Model().History(0).empty());
    EXPECT_NEAR(window.Charts().Chart(0)->Model().History(0).back(), 1500, 75);
    // A 64-byte payload is 16 words of 32 bits, so 1500 packets a second give 24000 words a
    // second; the leeway is 800.
    EXPECT_NEAR(window.Charts().Chart(1)->Model().History(0).back(), 1500 * 16, 800);
    EXPECT_FALSE(SaveScreen(window, "tsi578-perfmon").empty());
}

TEST_F(MonitorRuns, ThroughputAndTrafficEfficiencyShowARun)
{
    Serve("0x0578", "0x000D");
    CThruputDlg throughput(*CRioHal::GetInstance());
    throughput.Logic().SetTarget(&PE(kSwitch), 1, &model.ActivePEs, &model.ActiveConnections, &connected);
    std::vector<PerfMonReportData> reports;
    throughput.SetReportWriter([&](const PerfMonReportData& data) { reports.push_back(data); });
    emit throughput.PriorityList(CThruputLogic::kRead)->activated(2);
    CTrafficEfficiencyDlg efficiency(*CRioHal::GetInstance(), 500);
    efficiency.Logic().SetTarget(&PE(kSwitch), 1, &model.ActivePEs, &model.ActiveConnections, &connected);
    efficiency.CapacityEdit()->setText("0");
    // Neither setText nor leaving the field at 0, which is below the validator's minimum, would
    // emit this signal. Emitting it by hand puts ApplyCapacity's own refusal to the test.
    emit efficiency.CapacityEdit()->editingFinished();
    EXPECT_EQ(efficiency.CapacityEdit()->text(), "500") << "a capacity of 0 is refused";
    StartTraffic(3000, 100, 2);
    throughput.show();
    efficiency.show();
    throughput.EnableButton()->click();
    efficiency.EnableButton()->click();
    Seconds(40,
            [&]
            {
                throughput.Logic().Tick();
                efficiency.Logic().Tick();
            });
    // 3000 packets a second read as 3.000, since the unit is kilopackets.
    EXPECT_EQ(throughput.RateLabel(CThruputLogic::kRead)->text(), "3.000");
    EXPECT_EQ(efficiency.ReadingLabel(CTrafficEfficiencyLogic::kRate)->text(), "3.000");
    EXPECT_EQ(efficiency.ReadingLabel(CTrafficEfficiencyLogic::kSize)->text(), "88.0");
    EXPECT_FALSE(SaveScreen(throughput, "throughput-monitor").empty());
    efficiency.EfficiencyBox()->setChecked(true);
    Seconds(20, [&] { efficiency.Logic().Tick(); });
    EXPECT_FALSE(SaveScreen(efficiency, "traffic-efficiency-monitor").empty());
    ASSERT_TRUE(throughput.ReportButton()->isVisible());
    throughput.ReportButton()->click();
    ASSERT_EQ(reports.size(), 1u);
    // One record for each tick of the 40 shared seconds; the 20 seconds after them ticked only the
    // efficiency window.
    EXPECT_EQ(reports[0].series[0].samples->Records().size(), 40u);
}
