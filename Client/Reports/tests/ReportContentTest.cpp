#include "NumberNotation.h"
#include "PEReport.h"
#include "PerfMonReport.h"
#include "RegisterReport.h"
#include "ReportFixture.h"
#include "RoutingTable.h"
#include "RoutingTableReport.h"
#include "WatchList.h"
#include "WatchWindowReport.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
// Text that would break a page left as it is.
const std::string kHostile = "<script>alert('x')</script> & \"q\" \x01";
const std::string kHostileShown = "&lt;script&gt;alert(&apos;x&apos;)&lt;/script&gt; &amp; &quot;q&quot; ";

std::vector<std::string> RowsOf(const std::string& page, const std::string& marker)
{
    std::vector<std::string> rows;
    size_t at = 0;
    while ((at = page.find(marker, at)) != std::string::npos)
    {
        const size_t end = page.find("\r\n", at);
        rows.push_back(page.substr(at, end - at));
        at = end;
    }
    return rows;
}
} // namespace

class ReportContent : public ReportFixture
{
protected:
    void SetUp() override { SetDefaultBase(16); }
    void TearDown() override
    {
        for (const ReportKind& kind : kReportKinds)
            if (std::filesystem::exists(PagePath(kind.id)))
            {
                std::string messages;
                EXPECT_FALSE(TidyFindsErrors(PagePath(kind.id), messages)) << kind.title << "\n" << messages;
            }
    }
};

TEST_F(ReportContent, PEReportShowsEachPEButTheNullOnes)
{
    CPEPrimitive& tsi500 = AddPE(CPEPrimitive::kSwitch, "spine", 0x0500, 0x000D);
    CPEPrimitive& ep = AddPE(CPEPrimitive::kProcessor, kHostile);
    ep.Comment = "rack <3> & co";
    AddPE(CPEPrimitive::kNull, "hidden");
    CPEPrimitive& cps = AddPE(CPEPrimitive::kSwitch, "leaf", 0x0378, 0x0038);
    cps.NumLocalPorts = 2;
    *cps.GetPortStatus(0) = {true, true, false, "Up"};
    *cps.GetPortStatus(1) = {true, false, true, "Port not trained."};
    CPEReport report;
    report.SetMapName(kHostile);
    ASSERT_TRUE(report.Generate(pes));
    const std::string page = Page(ReportKindId::PE);
    const std::vector<std::string> rows = RowsOf(page, "<tr><td>");
    ASSERT_EQ(rows.size(), 3u);
    const struct
    {
        size_t row;
        const char* cell;
    } cells[] = {
        {0, "<td>1</td>"},
        {0, "<td>spine</td><td>Switch</td><td>0500h</td><td>000Dh</td><td>4 - 8 Bit Parallel RapidIO</td>"
            "<td>One per ingress port</td>"},
        {0, "<img src=\"sw-reg-kwn-lrg-nosel.bmp\""},
        {1, "<td>2</td>"},
        {1, "<td>1</td><td>N/A</td>"},
        {1, "<td>rack &lt;3&gt; &amp; co</td>"},
        {2, "<td>4</td>"},
        {2, "<td>2</td><td>Unknown</td>"},
        {2, "PE - Unknown: Enable System Health Monitoring or Validate Network to determine status.<br>Port "
            "0 - No Errors<br>Port 1 - Port not trained.</td>"},
    };
    for (const auto& c : cells)
        EXPECT_THAT(rows[c.row], HasSubstr(c.cell)) << c.row;
    EXPECT_THAT(rows[1], HasSubstr("<td>" + kHostileShown + "</td>"));
    EXPECT_THAT(rows[0], HasSubstr("Port 3 - Unknown: Enable System Health Monitoring or Validate Network to "
                                   "determine status."));
    EXPECT_THAT(page, HasSubstr("Map: " + kHostileShown + "<br>"));
    EXPECT_THAT(page, Not(HasSubstr("hidden")));
    EXPECT_TRUE(std::filesystem::exists(OutDir(ReportKindId::PE) + "sw-reg-kwn-lrg-nosel.bmp"));
    EXPECT_TRUE(std::filesystem::exists(OutDir(ReportKindId::PE) + "reportstyle.css"));
    (void)tsi500;
}

TEST_F(ReportContent, RoutingTableReportListsEachSwitchsTablesByOutputPort)
{
    CPEPrimitive& shared = AddPE(CPEPrimitive::kSwitch, "shared");
    for (uint16_t id : {9, 2, 5})
        shared.GetOrCreateRoutingTable(0)->SetRoute(id, 3, CRouteEntry::kPortRoute, 0, false);
    shared.GetOrCreateRoutingTable(0)->SetRoute(7, 1, CRouteEntry::kMulticastRoute, 0, false);
    AddPE(CPEPrimitive::kProcessor, "ep");
    CPEPrimitive& perPort = AddPE(CPEPrimitive::kSwitch, "per port");
    perPort.HasPerPortRoutingTables = true;
    perPort.Comment = kHostile;
    perPort.GetOrCreateRoutingTable(0)->SetRoute(4, 2, CRouteEntry::kPortRoute, 0, false);
    perPort.GetOrCreateRoutingTable(0)->SetRoute(1, 0, CRouteEntry::kPortRoute, 0, false);
    perPort.GetOrCreateRoutingTable(0)->SetRoute(6, 2, CRouteEntry::kPortRoute, 0, false);
    perPort.GetOrCreateRoutingTable(2);
    AddPE(CPEPrimitive::kSwitch, "no tables");
    ASSERT_TRUE(CRoutingTableReport().Generate(pes));
    const std::string page = Page(ReportKindId::RoutingTable);
    const std::vector<std::string> captions = RowsOf(page, "<caption>");
    ASSERT_EQ(captions.size(), 4u);
    EXPECT_EQ(captions[0], "<caption>Input port **All** (destination IDs in HEX)</caption>");
    EXPECT_EQ(captions[1], "<caption>Input port 0 (destination IDs in HEX)</caption>");
    EXPECT_EQ(captions[2], "<caption>Input port 2 (destination IDs in HEX)</caption>");
    EXPECT_EQ(RowsOf(page, "<tr><td>"), (std::vector<std::string>{
                                            "<tr><td>0002h,0005h,0009h</td><td class=\"number\">3</td></tr>",
                                            "<tr><td>0001h</td><td class=\"number\">0</td></tr>",
                                            "<tr><td>0004h,0006h</td><td class=\"number\">2</td></tr>",
                                            "<tr><td>No routes</td><td class=\"number\"></td></tr>",
                                            "<tr><td>No routes</td><td class=\"number\"></td></tr>",
                                        }));
    EXPECT_THAT(page, HasSubstr("<h2>Node 3 - per port</h2>"));
    EXPECT_THAT(page, HasSubstr("<br>" + kHostileShown + "</p>"));
    EXPECT_THAT(page, Not(HasSubstr("Node 2 -")));
    SetDefaultBase(10);
    EXPECT_EQ(CRoutingTableReport::PortLines(shared.GetRoutingTable(0), 10)[0].destIds, "2d,5d,9d");
}

TEST_F(ReportContent, RegisterReportLaysFieldsOutFourToARow)
{
    CPEPrimitive& ep = AddPE(CPEPrimitive::kProcessor, "ep");
    ep.ShortDestID = 0x12;
    CPEPrimitive& sw = AddPE(CPEPrimitive::kSwitch, "sw");
    auto fields = [](int n)
    {
        std::vector<RegisterReportEntry::Field> f;
        for (int i = 0; i < n; ++i)
            f.push_back({std::to_string(i) + ":" + std::to_string(i), "F" + std::to_string(i), "1h"});
        return f;
    };
    const std::vector<RegisterReportEntry> entries{
        {&ep, "Five <fields>", "Offset: 0x60", fields(5)},
        {&ep, "Two", "Offset: 0x64", fields(2)},
        {&sw, "None", "Offset: 0x0", {}},
    };
    ASSERT_TRUE(CRegisterReport().Generate(entries, 16));
    const std::string page = Page(ReportKindId::Register);
    EXPECT_EQ(
        RowsOf(page, "<tr><th>"),
        (std::vector<std::string>{
            "<tr><th>Register Name</th><th>Offset</th><th>0:0</th><th>1:1</th><th>2:2</th><th>3:3</th></tr>",
            "<tr><th>&nbsp;</th><th>&nbsp;</th><th>4:4</th><th>&nbsp;</th><th>&nbsp;</th><th>&nbsp;</th></"
            "tr>",
            "<tr><th>Register "
            "Name</th><th>Offset</th><th>0:0</th><th>1:1</th><th>&nbsp;</th><th>&nbsp;</th></tr>",
            "<tr><th>Register "
            "Name</th><th>Offset</th><th>&nbsp;</th><th>&nbsp;</th><th>&nbsp;</th><th>&nbsp;</th></tr>",
        }));
    const std::vector<std::string> lines = RowsOf(page, "<tr><td>");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[0], HasSubstr("<td>Five &lt;fields&gt;</td><td>Offset: 0x60</td><td>F0<br>1h</td>"));
    EXPECT_EQ(lines[1], "<tr><td>&nbsp;</td><td>&nbsp;</td><td>F4<br>1h</td><td>&nbsp;<br>&nbsp;</td>"
                        "<td>&nbsp;<br>&nbsp;</td><td>&nbsp;<br>&nbsp;</td></tr>");
    // One heading per change of PE; a switch has no destination ID of its own here.
    EXPECT_EQ(RowsOf(page, "<h2>").size(), 2u);
    EXPECT_THAT(page, HasSubstr("Destination ID: 0012h</p>"));
    EXPECT_THAT(page, HasSubstr("Destination ID: &nbsp;</p>"));
}

TEST_F(ReportContent, PerfMonReportTablesEachSeries)
{
    CPEPrimitive& sw = AddPE(CPEPrimitive::kSwitch, "sw", 0x0500, 0x000D);
    sw.ShortDestID = 0x0A;
    CRecordedSeries retries, crc;
    retries.SetCapacity(10);
    crc.SetCapacity(10);
    retries.Append("10::20::30", 3);
    retries.Append("10::20::31", 2.25);
    CPerfMonReport report;
    report.SetMonitorName("Bit Error Rate Monitor");
    report.SetTarget(&sw, 2);
    report.AddSeries("Outbound Retries on CRC Error - Buffer 1", retries);
    report.AddSeries("Inbound <CRC> Errors", crc);
    ASSERT_TRUE(report.Generate());
    const std::string page = Page(ReportKindId::PerfMon);
    EXPECT_THAT(page, HasSubstr("<h2>Bit Error Rate Monitor</h2>"));
    for (const char* row : {"<tr><th>Destination ID</th><td>000Ah</td></tr>",
                            "<tr><th>Monitored Port</th><td>2</td></tr>", "<tr><th>Node</th><td>1</td>"})
        EXPECT_THAT(page, HasSubstr(row));
    EXPECT_EQ(RowsOf(page, "<h3>"),
              (std::vector<std::string>{"<h3>Outbound Retries on CRC Error - Buffer 1</h3>",
                                        "<h3>Inbound &lt;CRC&gt; Errors</h3>"}));
    EXPECT_EQ(RowsOf(page, "<tr><td>"),
              (std::vector<std::string>{"<tr><td>10::20::30</td><td class=\"number\">3.0</td></tr>",
                                        "<tr><td>10::20::31</td><td class=\"number\">2.2</td></tr>"}));
}

TEST_F(ReportContent, WatchReportShowsItemsThenLogRecords)
{
    CWatchList items;
    auto item = std::make_unique<CWatchItem>();
    item->Enabled = true;
    item->PEID = 2;
    item->DestID = 0x0005;
    item->RegName = "Port <0> Status";
    item->BFName = "OK & ready";
    item->NumBits = 4;
    item->NewValue = 0xA;
    item->ConditionType = 7; // X1 < BF < X2
    item->Param1 = 1;
    item->Param2 = 0xC;
    item->TriggerCount = 3;
    item->ActionType = CWatchItem::kActionBeep;
    item->Log = CWatchItem::kLogTriggers;
    item->UpdatePeriod = 3;
    items.Add(std::move(item));
    auto off = std::make_unique<CWatchItem>();
    off->DestID = 0xFFFF;
    items.Add(std::move(off));
    const std::deque<CWatchPoller::LogRecord> records{
        {1790000000000, "Port <0> Status", "OK & ready", 4, 9, 0xA, "1 < BF < Ch", 3, 2, 0x0005}};
    ASSERT_TRUE(CWatchWindowReport().Generate(items, records, 16));
    const std::vector<std::string> rows = RowsOf(Page(ReportKindId::WatchWindow), "<tr><td>");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0],
              "<tr><td>ON</td><td>1</td><td>0005h</td><td>Port &lt;0&gt; Status</td><td>OK &amp; ready</td>"
              "<td>Ah</td><td>1 &lt; BF &lt; Ch</td><td>3</td><td>Beep</td><td>Triggers</td>"
              "<td>3 Seconds</td></tr>");
    EXPECT_THAT(rows[1], HasSubstr("<tr><td>OFF</td><td>2</td><td></td>"));
    EXPECT_EQ(rows[2],
              "<tr><td>" + CWatchPoller::LocalTimeText(1790000000000) +
                  "</td><td>3</td><td>0005h</td><td>Port &lt;0&gt; Status</td><td>OK &amp; ready</td>"
                  "<td>Ah</td><td>1 &lt; BF &lt; Ch</td><td>3</td></tr>");
}
