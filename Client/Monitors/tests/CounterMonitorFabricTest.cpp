// The counter monitors end to end against the simulated fabric on the manual clock: traffic of a known
// rate through a CPS switch and a Tsi57x switch shown within 5% once the first samples are in, the CPS
// enable bits, counter reservations across windows, a counter that wraps and a link cut while
// monitoring.
#include "GenericPerfMonLogic.h"
#include "MonitorFabric.h"
#include "MonitorTexts.h"
#include "Tsi578PerfMonLogic.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kPacketsTransmitted = 4; // "VC0 Packets Transmitted"
constexpr int kPacketsReceived = 17;   // "VC0 Packets Received"
constexpr int kTransmitDropped = 19;   // "VC0 Transmit Packets Dropped"
constexpr uint32_t kEnableBit = 0x04000000;

class CounterMonitorTest : public MonitorFabric
{
protected:
    void SetUp() override { Serve("0x0374", "0x0038"); }

    std::unique_ptr<CGenericPerfMonLogic> Monitor(CRecordingMonitorView& view)
    {
        auto monitor = std::make_unique<CGenericPerfMonLogic>(Hal(), registry, view);
        monitor->SetTarget(&PE(kSwitch), &model.ActivePEs, &model.ActiveConnections, &connected);
        monitor->BuildCatalogue(0x0038, 0x0374);
        return monitor;
    }
    // Trace 0 the packets ep5 sends into switch port 1, trace 1 those port 2 passes on to ep7; traffic of
    // 1000 packets a second, monitored.
    void MonitorTheTrafficBothWays(CGenericPerfMonLogic& monitor)
    {
        monitor.SelectCounter(0, kPacketsReceived);
        monitor.SelectPort(0, 1);
        monitor.SelectCounter(1, kPacketsTransmitted);
        monitor.SelectPort(1, 2);
        StartTraffic(1000);
        monitor.SetMonitoring(true);
    }
    void Seconds(int n, std::initializer_list<CGenericPerfMonLogic*> monitors)
    {
        for (int i = 0; i < n; ++i)
        {
            clock.Advance(1000);
            for (CGenericPerfMonLogic* m : monitors)
                m->Tick();
        }
    }
};

class Tsi57xMonitorTest : public MonitorFabric
{
protected:
    void SetUp() override { Serve("0x0578", "0x000D"); }
};
} // namespace

TEST_F(CounterMonitorTest, ShowsTheRateOfTrafficThroughACpsSwitch)
{
    CRecordingMonitorView view;
    auto monitor = Monitor(view);
    EXPECT_EQ(monitor->Title(), "IDT CPS/VPS-1848 Performance Monitor - Node 2");
    MonitorTheTrafficBothWays(*monitor);
    EXPECT_TRUE(view.points[0].empty()) << "the first read only primes";
    EXPECT_EQ(Device(0xF40104) & kEnableBit, kEnableBit);
    EXPECT_EQ(Device(0xF40204) & kEnableBit, kEnableBit);
    EXPECT_EQ(Device(0xF40304) & kEnableBit, 0u);
    Seconds(3, {monitor.get()});
    for (int trace : {0, 1})
    {
        ASSERT_EQ(view.points[trace].size(), 3u);
        EXPECT_NEAR(view.points[trace].back(), 1000, 50) << trace;
    }
    EXPECT_TRUE(prompt.Texts().empty());

    // Choosing "Disabled" on the port's only trace clears its enable bit; closing clears the rest.
    monitor->SelectCounter(0, 0);
    EXPECT_EQ(Device(0xF40104) & kEnableBit, 0u);
    monitor->Close();
    EXPECT_EQ(Device(0xF40204) & kEnableBit, 0u);
    EXPECT_EQ(monitor->GetNode(), -1);
    EXPECT_FALSE(view.timer);
    EXPECT_EQ(registry.Size(), 0u);
}

TEST_F(CounterMonitorTest, ACounterHeldByAnotherWindowWarnsAndIsMonitoredAllTheSame)
{
    CRecordingMonitorView firstView, secondView;
    auto first = Monitor(firstView);
    auto second = Monitor(secondView);
    first->SelectCounter(0, kPacketsReceived);
    first->SelectPort(0, 1);
    first->SetMonitoring(true);
    EXPECT_TRUE(prompt.Texts().empty());
    second->SelectPort(0, 1);
    second->SelectCounter(0, kPacketsReceived);
    ASSERT_EQ(prompt.Texts(), std::vector<std::string>{kCounterHeldText});
    EXPECT_EQ(prompt.Messages()[0].caption, "Warning");
    StartTraffic(500);
    second->SetMonitoring(true);
    Seconds(3, {first.get(), second.get()});
    ASSERT_FALSE(secondView.points[0].empty());
    EXPECT_GT(secondView.points[0].back() + firstView.points[0].back(), 450)
        << "the two windows share the clearing counter's events";
    // The first window stopping leaves the port counting for the second.
    first->SetMonitoring(false);
    EXPECT_EQ(Device(0xF40104) & kEnableBit, kEnableBit);
    second->Close();
    first->Close();
    EXPECT_EQ(Device(0xF40104) & kEnableBit, 0u);
    EXPECT_EQ(registry.Size(), 0u);
}

TEST_F(CounterMonitorTest, AMonitorLeftOpenWhileTheLinkIsCutShowsTheDropAndKeepsRunning)
{
    CRecordingMonitorView view;
    auto monitor = Monitor(view);
    monitor->SelectCounter(0, kPacketsTransmitted);
    monitor->SelectPort(0, 2);
    monitor->SelectCounter(1, kTransmitDropped);
    monitor->SelectPort(1, 2);
    StartTraffic(1000);
    monitor->SetMonitoring(true);
    Seconds(3, {monitor.get()});
    EXPECT_NEAR(view.points[0].back(), 1000, 50);
    EXPECT_NEAR(view.points[1].back(), 0, 1);
    CutLink(2);
    Seconds(3, {monitor.get()});
    EXPECT_TRUE(monitor->Monitoring());
    EXPECT_NEAR(view.points[0].back(), 0, 1);
    EXPECT_NEAR(view.points[1].back(), 1000, 50);
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(CounterMonitorTest, NoRouteStopsMonitoringWithItsMessageAndNoHostStopsSilently)
{
    CRecordingMonitorView view;
    auto monitor = Monitor(view);
    monitor->SelectCounter(0, kPacketsReceived);
    monitor->SetMonitoring(true);
    model.ActiveConnections.GetAt(0)->SetDeleted(true); // the map no longer reaches the switch
    Seconds(1, {monitor.get()});
    EXPECT_FALSE(monitor->Monitoring());
    EXPECT_FALSE(view.timer);
    EXPECT_EQ(prompt.LastText(), kNoRouteText);
    prompt.Clear();
    PE(kHost).IsConnected = false;
    monitor->SetMonitoring(true);
    EXPECT_FALSE(monitor->Monitoring());
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(CounterMonitorTest, AWindowReusedForAnotherDeviceModelGetsThatModelsCatalogue)
{
    CRecordingMonitorView view;
    auto monitor = Monitor(view);
    EXPECT_EQ(monitor->CounterChoices().size(), 23u);
    monitor->Close();
    PE(kEp5).DeviceID = 0x1234;
    monitor->SetTarget(&PE(kEp5), &model.ActivePEs, &model.ActiveConnections, &connected);
    monitor->BuildCatalogue(PE(kEp5).VendorID, PE(kEp5).DeviceID);
    EXPECT_EQ(monitor->CounterChoices(), std::vector<std::string>{"Disabled"});
    EXPECT_EQ(monitor->Title(), "Performance Monitor - Node 3");
    EXPECT_FALSE(monitor->PortListsEnabled());
}

TEST_F(Tsi57xMonitorTest, ProgramsItsCounterAndShowsTheRateAcrossAWrap)
{
    CRecordingMonitorView view;
    CTsi578PerfMonLogic monitor(Hal(), view);
    monitor.SetTarget(&PE(kSwitch), &model.ActivePEs, &model.ActiveConnections, &connected);
    EXPECT_EQ(monitor.Title(), "IDT Tsi-578 Performance Monitor - Node 2");
    // Counter 3 of port 2, "All Control Symbols" out, priorities 0 and 2.
    monitor.SelectEvent(0, 4);
    monitor.SelectCounter(0, 3);
    monitor.SelectPort(0, 2);
    monitor.SetOut(0, true);
    monitor.SetPriority(0, 0, true);
    monitor.SetPriority(0, 2, true);
    // Counter 1 of port 1: unicast packets in at every priority, from just below the wrap.
    monitor.SelectEvent(1, 2);
    monitor.SelectCounter(1, 1);
    monitor.SelectPort(1, 1);
    for (int p = 0; p < 4; ++p)
        monitor.SetPriority(1, p, true);
    SetDevice(0x13144, 0xFFFFFE00);
    StartTraffic(2000);
    monitor.SetMonitoring(true);
    EXPECT_EQ(Device(0x13224) & 0xFFFF, 0x5103u);
    EXPECT_EQ(Device(0x13120) & 0xFFFF, 0xF001u);
    for (int i = 0; i < 3; ++i)
    {
        clock.Advance(1000);
        monitor.Tick();
    }
    ASSERT_EQ(view.points[1].size(), 3u);
    EXPECT_NEAR(view.points[1].front(), 2000, 100) << "the wrap in the first second";
    EXPECT_NEAR(view.points[1].back(), 2000, 100);
    EXPECT_LT(Device(0x13144), 0x10000u);
    // Port 2 only receives the acknowledgements of what it sends: no control symbols go out.
    ASSERT_EQ(view.points[0].size(), 3u);
    EXPECT_EQ(view.points[0].back(), 0);
}

TEST_F(Tsi57xMonitorTest, ATraceOnTheSamePortAndCounterAsAnEarlierOneIsSuspended)
{
    CRecordingMonitorView view;
    CTsi578PerfMonLogic monitor(Hal(), view);
    monitor.SetTarget(&PE(kSwitch), &model.ActivePEs, &model.ActiveConnections, &connected);
    monitor.SelectEvent(0, 2);
    monitor.SelectEvent(2, 3);
    EXPECT_FALSE(monitor.Suspended(0));
    EXPECT_TRUE(monitor.Suspended(2));
    EXPECT_FALSE(monitor.EventEnabled(2));
    monitor.SelectCounter(2, 4);
    EXPECT_FALSE(monitor.Suspended(2));
    monitor.SelectEvent(1, 1);
    monitor.SelectCounter(1, 4);
    EXPECT_TRUE(monitor.Suspended(2)) << "trace 1 now drives port 0 counter 4";
    monitor.SetMonitoring(true);
    clock.Advance(1000);
    monitor.Tick();
    EXPECT_TRUE(view.points[2].empty());
    EXPECT_EQ(view.points[1].size(), 1u);
}

TEST_F(CounterMonitorTest, ChangingOneTraceLeavesTheOthersSamplesAlone)
{
    CRecordingMonitorView view;
    auto monitor = Monitor(view);
    MonitorTheTrafficBothWays(*monitor);
    Seconds(2, {monitor.get()});
    const int clears = view.clears[0];
    // Trace 1 moves to another counter and gets a range of its own; trace 0 goes on as it was.
    monitor->SelectCounter(1, kTransmitDropped);
    monitor->Ranges().SetAutoRange(1, false);
    monitor->Ranges().SetMaxY(1, 50);
    Seconds(1, {monitor.get()});
    EXPECT_EQ(view.clears[0], clears);
    ASSERT_EQ(view.points[0].size(), 3u);
    EXPECT_NEAR(view.points[0].back(), 1000, 50) << "still the average of its own three samples";
    EXPECT_TRUE(view.points[1].empty()) << "the changed trace's first read only primes";
    EXPECT_EQ(view.models[0].Upper(), 2000);
    EXPECT_EQ(view.models[1].Upper(), 50);
    Seconds(1, {monitor.get()});
    ASSERT_EQ(view.points[1].size(), 1u);
    EXPECT_EQ(view.points[1].back(), 0) << "nothing is dropped";
}

TEST_F(Tsi57xMonitorTest, RetriesOfACongestedPortShowAsTheirRate)
{
    CRecordingMonitorView view;
    CTsi578PerfMonLogic monitor(Hal(), view);
    monitor.SetTarget(&PE(kSwitch), &model.ActivePEs, &model.ActiveConnections, &connected);
    monitor.SelectEvent(0, 3); // "All Retry Control Symbols"
    monitor.SelectCounter(0, 2);
    monitor.SelectPort(0, 1);
    monitor.SetOut(0, true);
    Fabric(
        [](CSimFabric& f)
        {
            f.SetPortRetries(1, 1, 0.1);
            return 0;
        });
    StartTraffic(3000);
    monitor.SetMonitoring(true);
    for (int i = 0; i < 3; ++i)
    {
        clock.Advance(1000);
        monitor.Tick();
    }
    ASSERT_EQ(view.points[0].size(), 3u);
    EXPECT_NEAR(view.points[0].back(), 300, 15);
}
