#include "BitErrorRatesLogic.h"
#include "MonitorFabric.h"

class BitErrorRatesFabric : public MonitorFabric
{
protected:
    void SetUp() override
    {
        Serve("0x0500", "0x000D");
        logic.InitPlots();
        logic.SetTarget(&PE(kSwitch), 1, &model.ActivePEs, &model.ActiveConnections, &connected);
        // ep5 sends to ep7 through switch ports 1 and 2; a tenth of what port 1 takes arrives with a CRC
        // error, and ep7 refuses every twentieth packet the switch's port 2 sends it.
        Fabric(
            [](CSimFabric& f)
            {
                f.SetPortCrcErrors(1, 1, 0.1);
                f.SetPortCrcErrors(3, 0, 0.05);
                return 0;
            });
        // The Tsi500 routes by tables of its own: ID 7 entering on port 1 leaves on port 2 (the highest
        // nibble of the first word of port 1's table; the others discard).
        SetDevice(0x10A00 + 0x20000, 0x28888888);
        StartTraffic(100);
    }
    void Second()
    {
        clock.Advance(1000);
        logic.Tick();
    }

    CRecordingMonitorView view;
    CBitErrorRatesLogic logic{Hal(), view};
};

TEST_F(BitErrorRatesFabric, PlotsTheCountersAsTheSwitchHoldsThem)
{
    EXPECT_EQ(logic.Title(), "Bit Error Rates - Node 2, Port 1");
    EXPECT_EQ(view.colors[0], 0x00FFFFu);
    EXPECT_EQ(view.units[1], "Retries");
    EXPECT_EQ(view.models[0].Upper(), 65535.0);
    logic.SetMonitoring(true); // reads at once
    EXPECT_TRUE(view.timer);
    Second();
    Second();
    // Readings, not rates: the inbound CRC errors climb by ten a second.
    EXPECT_EQ(view.points[CBitErrorRatesLogic::kCrcErrors], (std::vector<double>{0, 10, 20}));
    EXPECT_EQ(view.points[CBitErrorRatesLogic::kRetries], (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(logic.LastReading(CBitErrorRatesLogic::kCrcErrors), "20");
    EXPECT_EQ(Device(0x1090C + 0x20000), 20u << 16);

    // The switch's port 2 sends again what ep7 refused, counted in buffer 0 (priority 0).
    logic.SetTarget(&PE(kSwitch), 2, &model.ActivePEs, &model.ActiveConnections, &connected);
    EXPECT_FALSE(view.timer);
    EXPECT_EQ(logic.Title(), "Bit Error Rates - Node 2, Port 2");
    logic.SelectBuffer(1);
    EXPECT_EQ(logic.Caption(), "Outbound Retries on CRC Error - Buffer 1");
    logic.SetMonitoring(true);
    logic.SelectBuffer(0);
    Second();
    EXPECT_EQ(view.points[CBitErrorRatesLogic::kRetries], (std::vector<double>{0, 15}));
    ASSERT_EQ(logic.Series(CBitErrorRatesLogic::kRetries).Records().size(), 2u);
    EXPECT_EQ(logic.Series(CBitErrorRatesLogic::kRetries).Records()[1].value, 15.0);
    EXPECT_EQ(logic.Series(CBitErrorRatesLogic::kRetries).Records()[1].label.size(), 10u); // "%2d::%2d::%2d"
}

TEST_F(BitErrorRatesFabric, DisableStopsTheTimerAndEnableRestartsIt)
{
    logic.SetMonitoring(true);
    logic.SetMonitoring(false);
    EXPECT_FALSE(view.timer);
    EXPECT_STREQ(logic.EnableText(), "Enable");
    Second();
    EXPECT_EQ(view.points[1].size(), 1u);
    logic.SetMonitoring(true);
    EXPECT_TRUE(view.timer);
    EXPECT_STREQ(logic.EnableText(), "Disable");
    EXPECT_EQ(view.points[1].size(), 2u);
    logic.SetMaxY(1, 100);
    EXPECT_EQ(view.models[1].Upper(), 100.0);
    logic.Close();
    EXPECT_EQ(logic.GetNode(), -1);
    EXPECT_FALSE(view.timer);
    EXPECT_TRUE(logic.Series(1).Empty());
}

TEST_F(BitErrorRatesFabric, ReportHandsOverBothSeriesUnderTheirCaptions)
{
    std::vector<PerfMonReportData> reports;
    logic.SetReportWriter([&](const PerfMonReportData& d) { reports.push_back(d); });
    logic.Report();
    EXPECT_EQ(prompt.LastText(), "There is no data recorded to report.");
    EXPECT_TRUE(reports.empty());
    logic.SelectBuffer(3);
    logic.SetMonitoring(true);
    Second();
    logic.Report();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].monitorName, "Bit Error Rate Monitor");
    EXPECT_EQ(reports[0].pe, &PE(kSwitch));
    EXPECT_EQ(reports[0].port, 1);
    ASSERT_EQ(reports[0].series.size(), 2u);
    EXPECT_EQ(reports[0].series[0].caption, "Outbound Retries on CRC Error - Buffer 3");
    EXPECT_EQ(reports[0].series[1].caption, "Inbound CRC Errors");
    EXPECT_EQ(reports[0].series[1].samples->Records().back().value, 10.0);
}

TEST_F(BitErrorRatesFabric, WithoutTheConnectionMonitoringStops)
{
    connected = false;
    logic.SetMonitoring(true);
    EXPECT_FALSE(logic.Monitoring());
    EXPECT_FALSE(view.timer);
    EXPECT_TRUE(view.points[0].empty());
}
