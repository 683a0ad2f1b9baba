// The throughput and traffic-efficiency monitors end to end against a simulated Tsi57x switch on the
// manual clock: the rates of a known flow within 5%, a counter wrap, the figures of the efficiency
// monitor, the recorded series and the Report button.
#include "MonitorFabric.h"
#include "MonitorTexts.h"
#include "ThruputLogic.h"
#include "TrafficEfficiencyLogic.h"

#include <gtest/gtest.h>

namespace
{
class PortMonitorTest : public MonitorFabric
{
protected:
    void SetUp() override { Serve("0x0578", "0x000D"); }

    void Seconds(int n, CPortMonitorLogic& monitor)
    {
        for (int i = 0; i < n; ++i)
        {
            clock.Advance(1000);
            monitor.Tick();
        }
    }
};
} // namespace

TEST_F(PortMonitorTest, ThroughputShowsTheReadRateOfThePriorityAcrossAWrap)
{
    CRecordingMonitorView view;
    CThruputLogic monitor(Hal(), view);
    monitor.SetTarget(&PE(kSwitch), 1, &model.ActivePEs, &model.ActiveConnections, &connected);
    monitor.InitPlots();
    EXPECT_EQ(monitor.Title(), "Throughput - Node 2, Port 1, Inbound");
    EXPECT_EQ(monitor.PriorityChoices().size(), 4u);
    monitor.SelectPriority(CThruputLogic::kRead, 1);
    EXPECT_EQ(monitor.Caption(CThruputLogic::kRead), "Priority 1 Read Rate (Kiloackets / second)");
    SetDevice(0x13148, 0xFFFFFFF0); // priority 1's counter, about to wrap
    StartTraffic(2000, 32, 1);
    monitor.SetMonitoring(true);
    EXPECT_TRUE(view.points[0].empty()) << "the first sample only primes";
    EXPECT_TRUE(view.timer);
    Seconds(3, monitor);
    ASSERT_EQ(view.points[0].size(), 3u);
    EXPECT_NEAR(view.points[0].front(), 2.0, 0.1); // kilopackets per second
    EXPECT_NEAR(view.points[0].back(), 2.0, 0.1);
    EXPECT_EQ(view.points[1].back(), 0) << "no write counters";
    EXPECT_EQ(monitor.RateText(CThruputLogic::kRead), "2.000");
    EXPECT_EQ(monitor.Series(CThruputLogic::kRead).Records().size(), 3u);

    std::vector<PerfMonReportData> reports;
    monitor.SetReportWriter([&](const PerfMonReportData& data) { reports.push_back(data); });
    monitor.Report();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].monitorName, "Throughput Monitor");
    EXPECT_EQ(reports[0].port, 1);
    EXPECT_EQ(reports[0].series[0].caption, "Priority 1 Read Rate (Kiloackets / second)");
    EXPECT_EQ(reports[0].series[0].samples->Records().back().value, view.points[0].back());
    monitor.Close();
    monitor.Report();
    EXPECT_EQ(prompt.LastText(), kNoDataText);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(PortMonitorTest, TrafficEfficiencyShowsRateSizeAndUtilisation)
{
    CRecordingMonitorView view;
    CTrafficEfficiencyLogic monitor(Hal(), view, 500);
    monitor.SetTarget(&PE(kSwitch), 1, &model.ActivePEs, &model.ActiveConnections, &connected);
    monitor.InitPlots();
    StartTraffic(1000, 200);
    monitor.SetMonitoring(true);
    Seconds(3, monitor);
    ASSERT_EQ(view.points[0].size(), 3u);
    EXPECT_NEAR(view.points[0].back(), 1.0, 0.05);                      // kilopackets per second
    EXPECT_NEAR(view.points[1].back(), 184, 0.5);                       // 200 bytes a packet: 184 of payload
    EXPECT_NEAR(view.points[2].back(), 100 * 184 * 1000 / 500e6, 1e-3); // percent of 500 MB/s
    EXPECT_EQ(monitor.ReadingText(1), "184.0");
    monitor.SetShowEfficiency(true);
    EXPECT_EQ(monitor.SizeCaption(), "Packet Efficiency (%)");
    Seconds(1, monitor);
    EXPECT_NEAR(view.points[1].back(), 100 * 0.8 * 8 * 184 / (8 * 184 + 185.0), 0.1);
    // A link cut: no packets, so no size and no utilisation, and the monitor goes on.
    Fabric(
        [](CSimFabric& f)
        {
            f.SetLinkTrained(2, 0, false);
            return 0;
        });
    Seconds(3, monitor);
    EXPECT_TRUE(monitor.Monitoring());
    EXPECT_EQ(view.points[0].back(), 0);
    EXPECT_EQ(view.points[1].back(), 0);
    EXPECT_EQ(view.points[2].back(), 0);
}

namespace
{
class Tsi500PortMonitorTest : public MonitorFabric
{
protected:
    void SetUp() override { Serve("0x0500", "0x000D"); }

    // The words the monitor's polls read from the switch, in order.
    std::vector<uint32_t> ReadOffsets()
    {
        return Fabric(
            [](CSimFabric& f)
            {
                std::vector<uint32_t> offsets;
                for (const SimAccess& a : f.Trace())
                    if (!a.bWrite && a.lPE == 1)
                        offsets.push_back(a.ulOffset);
                f.ClearTrace();
                return offsets;
            });
    }
};
} // namespace

TEST_F(Tsi500PortMonitorTest, ATsi500ReadsItsOwnCountersAndOffersThreePriorities)
{
    CRecordingMonitorView view;
    CThruputLogic throughput(Hal(), view);
    throughput.SetTarget(&PE(kSwitch), 2, &model.ActivePEs, &model.ActiveConnections, &connected);
    EXPECT_EQ(throughput.PriorityChoices(),
              (std::vector<std::string>{"Priority 0", "Priority 1", "Priority 2"}));
    ReadOffsets();
    throughput.SetMonitoring(true);
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < 8; ++i)
        expected.push_back(0x1091C + 0x40000 + 4 * i);
    EXPECT_EQ(ReadOffsets(), expected);

    CTrafficEfficiencyLogic efficiency(Hal(), view, 500);
    efficiency.SetTarget(&PE(kSwitch), 3, &model.ActivePEs, &model.ActiveConnections, &connected);
    efficiency.SetMonitoring(true);
    EXPECT_EQ(ReadOffsets(), (std::vector<uint32_t>{0x10914 + 0x60000, 0x10918 + 0x60000}));
}

TEST_F(Tsi500PortMonitorTest, ReadAndWriteRatesOfTheirOwnPriorities)
{
    CRecordingMonitorView view;
    CThruputLogic monitor(Hal(), view);
    monitor.SetTarget(&PE(kSwitch), 1, &model.ActivePEs, &model.ActiveConnections, &connected);
    monitor.SelectPriority(CThruputLogic::kRead, 1);
    monitor.SelectPriority(CThruputLogic::kWrite, 2);
    StartTraffic(1000, 32, 1, false);
    StartTraffic(2000, 32, 2, true);
    StartTraffic(500, 32, 1, true); // writes of the read priority count as writes only
    monitor.SetMonitoring(true);
    for (int i = 0; i < 3; ++i)
    {
        clock.Advance(1000);
        monitor.Tick();
    }
    ASSERT_EQ(view.points[0].size(), 3u);
    EXPECT_NEAR(view.points[CThruputLogic::kRead].back(), 1.0, 0.05);
    EXPECT_NEAR(view.points[CThruputLogic::kWrite].back(), 2.0, 0.1);
}
