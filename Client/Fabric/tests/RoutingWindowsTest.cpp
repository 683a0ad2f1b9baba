// The routing table editor, the multicast dialog and the port speed dialog against the simulated probe
// and fabric through the real target-access object; questions answered through the scripted prompt.
#include "DiscoveryEngine.h"
#include "FabricTestSupport.h"
#include "IDTPortQuadDlgLogic.h"
#include "MulticastDlgLogic.h"
#include "NumberNotation.h"
#include "ParametersDlgLogic.h"
#include "PortSpeedDlgLogic.h"
#include "RioHal.h"
#include "RoutingTableDlgLogic.h"
#include "RoutingTableEditorLogic.h"
#include "ScriptedProgress.h"
#include "SwitchAddress.h"
#include "UserPrompt.h"
#include "WorkingDlg.h"

#include <gtest/gtest.h>

namespace
{
const std::string kCpsText = ReadSample("host-switch-endpoints.fab");
const char* const kCps = kCpsText.c_str();

// A host on a Tsi578 switch, whose table is shared by all its ports, with an endpoint on port 1.
constexpr const char* kShared = R"(pe host device=0x80AB vendor=0x0038 ports=1 host reg.60=0x00010001
pe sw device=0x0578 vendor=0x000D ports=8 switch
pe ep1 device=0x0001 vendor=0x006A ports=1
link host:0 sw:0
link sw:1 ep1:0
)";

// Two CPS Gen2 switches in a row behind the host, an endpoint on the far one.
constexpr const char* kTwoGen2 = R"(pe host device=0x80AB vendor=0x0038 ports=1 host reg.60=0x00010001
pe swa device=0x0374 vendor=0x0038 ports=18 switch
pe swb device=0x0374 vendor=0x0038 ports=18 switch
pe ep device=0x0001 vendor=0x006A ports=1
link host:0 swa:0
link swa:4 swb:2
link swb:6 ep:0
)";
} // namespace

class RoutingWindows : public FabricFixture
{
protected:
    void Discover(const char* fabric)
    {
        Serve(fabric);
        ASSERT_NO_FATAL_FAILURE(DiscoverServed(model));
        model.Modified = false;
    }
    // The model's PE of a fabric PE whose device ID is unique among the switches (or the endpoints).
    CPEPrimitive& PE(const std::string& name)
    {
        const uint32_t index = Fabric([&](CSimFabric& f) { return *f.FindPE(name); });
        const uint16_t device = Fabric([&](CSimFabric& f) { return uint16_t(f.PE(index).Read(0, 0) >> 16); });
        for (auto& pe : model.ActivePEs)
            if (pe->DeviceID == device && pe->IsSwitch() == (name.rfind("sw", 0) == 0) &&
                (name.rfind("sw", 0) == 0 || pe->ShortDestID != 0xFF))
                return *pe;
        ADD_FAILURE() << name;
        return *model.ActivePEs.GetAt(0);
    }
    uint32_t SimIndex(const std::string& name)
    {
        return Fabric([&](CSimFabric& f) { return *f.FindPE(name); });
    }
    // Whether a maintenance read of the endpoint's ID register reaches it under the device's tables.
    bool Reaches(uint16_t id)
    {
        uint32_t word = 0;
        return Hal().MaintRead(0, id, 1, 0x60, &word, 1, 4, 2) == 0;
    }

    CNetworkModel model;
    bool connected = true;
};

// Editing the table of the host's port, downloading it and watching the switch forward by it.
TEST_F(RoutingWindows, DownloadedTableForwardsInTheSwitch)
{
    ASSERT_NO_FATAL_FAILURE(Discover(kCps));
    CPEPrimitive& sw = PE("sw");
    const uint16_t id2 = PE("ep2").ShortDestID;
    CRoutingTableEditorLogic editor(*CRioHal::GetInstance(), model, &sw, connected);
    EXPECT_TRUE(editor.CanChooseTable());
    ASSERT_TRUE(editor.Upload()) << prompt.LastText();
    ASSERT_NE(editor.Table(), nullptr);
    // The way back: port 5's table leads the host's ID to port 0.
    editor.ChooseTable(5);
    ASSERT_TRUE(editor.Update("1", "0"));
    ASSERT_TRUE(editor.Download()) << prompt.LastText();
    editor.ChooseTable(0);
    const std::string idText = FormatDwordText(GetDefaultBase(), id2, 16, true);
    ASSERT_TRUE(editor.Update(idText, "1"));
    EXPECT_TRUE(editor.Table()->IsModified());
    EXPECT_TRUE(model.Modified);
    ASSERT_TRUE(editor.Download()) << prompt.LastText();
    EXPECT_FALSE(editor.Table()->IsModified());
    EXPECT_FALSE(Reaches(id2));
    ASSERT_TRUE(editor.Update(idText, "5"));
    ASSERT_TRUE(editor.Download()) << prompt.LastText();
    const uint32_t index = SimIndex("sw");
    EXPECT_EQ(Fabric([&](CSimFabric& f) { return f.PE(index).RoutePort(id2, false, 0); }), 5);
    EXPECT_TRUE(Reaches(id2));
    EXPECT_TRUE(prompt.Texts().empty());
}

// A shared table goes to every port of the switch; Close never offers a table nobody edited.
TEST_F(RoutingWindows, SharedTableReachesEveryPort)
{
    ASSERT_NO_FATAL_FAILURE(Discover(kShared));
    CPEPrimitive& sw = PE("sw");
    ASSERT_FALSE(sw.HasPerPortRoutingTables);
    CRoutingTableEditorLogic editor(*CRioHal::GetInstance(), model, &sw, connected);
    EXPECT_EQ(editor.TableNames(), std::vector<std::string>{"All Ports"});
    EXPECT_FALSE(editor.CanChooseTable());
    EXPECT_TRUE(editor.Close());
    ASSERT_TRUE(editor.Upload()) << prompt.LastText();
    EXPECT_TRUE(editor.Close());
    EXPECT_TRUE(prompt.Texts().empty());
    ASSERT_TRUE(editor.Update("40h", "3"));
    prompt.QueueAnswer(IDYES);
    EXPECT_TRUE(editor.Close());
    EXPECT_EQ(prompt.Texts().size(), 1u);
    const uint32_t index = SimIndex("sw");
    for (uint32_t ingress : {0u, 5u})
        EXPECT_EQ(Fabric([&](CSimFabric& f) { return f.PE(index).RoutePort(0x40, false, ingress); }), 3);
}

// Per-port tables: Close asks once at the first modified table and Yes writes every modified table
// into its own port's table.
TEST_F(RoutingWindows, PerPortCloseDownloadsEveryModifiedTable)
{
    ASSERT_NO_FATAL_FAILURE(Discover(kCps));
    CPEPrimitive& sw = PE("sw");
    ASSERT_TRUE(sw.HasPerPortRoutingTables);
    CRoutingTableEditorLogic editor(*CRioHal::GetInstance(), model, &sw, connected);
    ASSERT_EQ(editor.TableNames().size(), 18u);
    EXPECT_EQ(editor.TableNames()[7], "Port 7");
    for (int port : {3, 7})
    {
        editor.ChooseTable(port);
        ASSERT_TRUE(editor.Update("40h", "9"));
    }
    prompt.QueueAnswer(IDYES);
    EXPECT_TRUE(editor.Close());
    ASSERT_EQ(prompt.Texts(),
              std::vector<std::string>{"Do you want to download modified tables to the switch?"});
    const uint32_t index = SimIndex("sw");
    for (int port : {3, 7})
    {
        EXPECT_EQ(Fabric([&](CSimFabric& f) { return f.PE(index).RoutePort(0x40, false, uint32_t(port)); }),
                  9);
        EXPECT_FALSE(sw.GetRoutingTable(port)->IsModified());
    }
    EXPECT_NE(Fabric([&](CSimFabric& f) { return f.PE(index).RoutePort(0x40, false, 4); }), 9);
}

// Who asks on Close, and what the answer does; an unedited table is never written.
TEST_F(RoutingWindows, CloseAsksOnlyForModifiedTablesWhileConnected)
{
    ASSERT_NO_FATAL_FAILURE(Discover(kCps));
    CPEPrimitive& sw = PE("sw");
    const uint16_t id1 = PE("ep1").ShortDestID;
    const uint32_t index = SimIndex("sw");
    struct Case
    {
        bool connected;
        bool edit;
        int32_t answer;
        bool asks;
        bool closes;
        bool written;
        int port;
    };
    const Case cases[] = {
        {false, true, 0, false, true, false, 7},        {true, false, 0, false, true, false, 8},
        {true, true, IDCANCEL, true, false, false, 10}, {true, true, IDNO, true, true, false, 11},
        {true, true, IDYES, true, true, true, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.connected << c.edit << c.answer);
        sw.GetOrCreateRoutingTable(0)->SetRoute(id1, 1, CRouteEntry::kPortRoute, 0, false);
        sw.GetRoutingTable(0)->ClearModified();
        Fabric([&](CSimFabric& f) { f.PE(index).SetRoute(id1, 1); });
        prompt.Clear();
        bool isConnected = c.connected;
        CRoutingTableEditorLogic editor(*CRioHal::GetInstance(), model, &sw, isConnected);
        if (c.edit)
            ASSERT_TRUE(
                editor.Update(FormatDwordText(GetDefaultBase(), id1, 16, true), std::to_string(c.port)));
        if (c.answer)
            prompt.QueueAnswer(c.answer);
        EXPECT_EQ(editor.Close(), c.closes);
        EXPECT_EQ(prompt.Texts().size(), c.asks ? 1u : 0u);
        EXPECT_EQ(Fabric([&](CSimFabric& f) { return f.PE(index).RoutePort(id1, false, 0); }) == c.port,
                  c.written);
    }
}

// IDs against the ID size, ports against the switch's ports: nothing is cut to fit.
TEST_F(RoutingWindows, UpdateRangeChecksIDsAndPorts)
{
    ASSERT_NO_FATAL_FAILURE(Discover(kCps));
    CPEPrimitive& sw = PE("sw");
    struct Case
    {
        uint32_t idSize;
        const char* id;
        const char* port;
        bool accepted;
    };
    const Case cases[] = {
        {8, "FFh", "17", true},   {8, "100h", "0", false},    {16, "100h", "0", true},
        {16, "FFFFh", "1", true}, {16, "10005h", "1", false}, {8, "5", "18", false},
        {8, "5", "259", false},   {8, "zz", "1", false},      {8, "5", "x", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.idSize << " " << c.id << " " << c.port);
        SetDefaultDestIDSize(c.idSize);
        CRoutingTableEditorLogic editor(*CRioHal::GetInstance(), model, &sw, connected);
        const CRoutingTable before = *sw.GetOrCreateRoutingTable(0);
        prompt.Clear();
        EXPECT_EQ(editor.Update(c.id, c.port), c.accepted);
        EXPECT_EQ(prompt.Texts().size(), c.accepted ? 0u : 1u);
        if (!c.accepted)
            EXPECT_EQ(*editor.Table(), before);
    }
    SetDefaultDestIDSize(8);
}

// Delete and Delete All mark the table and the map; a failed upload keeps the map's table.
TEST_F(RoutingWindows, EditsMarkTheMapAndAFailedUploadKeepsTheTable)
{
    ASSERT_NO_FATAL_FAILURE(Discover(kCps));
    CPEPrimitive& sw = PE("sw");
    CRoutingTableEditorLogic editor(*CRioHal::GetInstance(), model, &sw, connected);
    ASSERT_TRUE(editor.Update("40h", "9"));
    ASSERT_TRUE(editor.Download()) << prompt.LastText();
    editor.Table()->RemoveAll();
    ASSERT_TRUE(editor.Upload()) << prompt.LastText();
    EXPECT_FALSE(editor.Table()->IsModified());
    const CRoutingTable uploaded = *editor.Table();
    ASSERT_GE(uploaded.FindRoute(0x40), 0);
    Fabric([](CSimFabric& f) { f.InjectStatus(TW_ERR_DRV_RIO, 1000); });
    EXPECT_FALSE(editor.Upload());
    EXPECT_EQ(*editor.Table(), uploaded);
    EXPECT_EQ(prompt.Texts().size(), 1u);
    Fabric([](CSimFabric& f) { f.InjectStatus(0, 0); });
    model.Modified = false;
    ASSERT_TRUE(editor.DeleteEntry(0));
    EXPECT_TRUE(editor.Table()->IsModified());
    EXPECT_TRUE(model.Modified);
    editor.Table()->ClearModified();
    model.Modified = false;
    editor.DeleteAll();
    EXPECT_EQ(editor.Table()->GetRouteCount(), 0);
    EXPECT_TRUE(editor.Table()->IsModified());
    EXPECT_TRUE(model.Modified);
}

// The pop-up's lines in each base, red while modified.
TEST(RoutingTableDlg, LinesByBaseAndColour)
{
    CRoutingTable table;
    table.SetRoute(5, 3, CRouteEntry::kPortRoute, 0, false);
    table.SetRoute(6, 2, CRouteEntry::kMulticastRoute, 0, false);
    table.SetRoute(7, 4, CRouteEntry::kSpecialRoute, 2, false);
    CRoutingTableDlgLogic dlg;
    const int base = GetDefaultBase();
    SetDefaultBase(16);
    dlg.SetRoutingTable(&table, "Port 1", uint8_t(9));
    EXPECT_EQ(dlg.ButtonText(), "Port 1");
    EXPECT_EQ(dlg.Lines(),
              (std::vector<std::string>{"  ? >> 9", "  5h >> 3", "  6h >> Mask 2", "  7h >> ?4"}));
    EXPECT_FALSE(dlg.IsRed());
    SetDefaultBase(2);
    table.SetModified();
    dlg.SetRoutingTable(&table, "All Ports", std::nullopt);
    EXPECT_EQ(dlg.Lines().front(), "  0000 0101 b >> 3");
    EXPECT_EQ(dlg.FixedWidth(), 100);
    EXPECT_TRUE(dlg.IsRed());
    dlg.SetRoutingTable(nullptr, "All Ports", std::nullopt);
    EXPECT_EQ(dlg.Lines(), std::vector<std::string>{"No routes"});
    EXPECT_EQ(dlg.ButtonText(), "Close");
    SetDefaultBase(base);
}

// Masks and associations in the switch after each download; removed IDs lose their association.
TEST_F(RoutingWindows, MulticastDownloadSetsMasksAndAssociations)
{
    ASSERT_NO_FATAL_FAILURE(Discover(kCps));
    CPEPrimitive& sw = PE("sw");
    sw.Multicast.SetCaps(true, false, false, true, 8, 4, true);
    const uint32_t index = SimIndex("sw");
    CMulticastDlgLogic dlg(*CRioHal::GetInstance(), model, sw, connected);
    EXPECT_EQ(dlg.MaskNames().size(), 4u);
    EXPECT_EQ(dlg.Ports()[1].Text, "Port 1\tConnected");
    EXPECT_EQ(dlg.Ports()[2].Text, "Port 2\t(Not Connected)");
    EXPECT_EQ(dlg.Title(), sw.CommonName + " - Multicast Configuration Dialog");
    dlg.ChooseMask(1);
    ASSERT_TRUE(dlg.Add("20h"));
    ASSERT_TRUE(dlg.Add("21h"));
    dlg.SelectConnected();
    EXPECT_FALSE(dlg.Add("100h"));
    EXPECT_EQ(prompt.LastText(), "Invalid Destination ID.");
    ASSERT_TRUE(dlg.Download()) << prompt.LastText();
    auto sim = [&](auto fn) { return Fabric([&](CSimFabric& f) { return fn(f.PE(index)); }); };
    EXPECT_TRUE(
        sim([](CSimPE& p) { return p.HasMaskPort(1, 1) && p.HasMaskPort(1, 5) && !p.HasMaskPort(1, 2); }));
    for (uint32_t port = 0; port < 18; ++port)
        EXPECT_TRUE(sim([&](CSimPE& p)
                        { return p.HasAssociation(0x20, 1, port) && p.HasAssociation(0x21, 1, port); }));
    // Per-port tables: the multicast route is in every port's table.
    for (int table = 0; table < 18; ++table)
    {
        ASSERT_NE(sw.GetRoutingTable(table), nullptr);
        const CRouteEntry* e = sw.GetRoutingTable(table)->EntryAt(sw.GetRoutingTable(table)->FindRoute(0x21));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(std::make_pair(e->Type, int(e->Port)), std::make_pair(CRouteEntry::kMulticastRoute, 1));
    }
    // and in every input port's table of the device itself.
    SwitchAddress to;
    ASSERT_TRUE(to.Program(Hal(), model, sw, "unreachable"));
    for (uint8_t table = 0; table < 18; ++table)
    {
        uint8_t port = 0;
        uint32_t type = 0, special = 0;
        ASSERT_EQ(Hal().RouteGetEntry(sw.VendorID, sw.DeviceID, 0, to.DestID, uint8_t(to.HopCount), table,
                                      0x21, port, type, special),
                  0);
        EXPECT_EQ(std::make_pair(type, int(port)), std::make_pair(uint32_t(CRouteEntry::kMulticastRoute), 1))
            << int(table);
    }
    EXPECT_EQ(sw.Multicast, dlg.Working());
    EXPECT_TRUE(model.Modified);

    dlg.Remove(1);
    ASSERT_TRUE(dlg.Download()) << prompt.LastText();
    EXPECT_TRUE(sim([](CSimPE& p) { return p.HasAssociation(0x20, 1, 0) && !p.HasAssociation(0x21, 1, 0); }));
}

// A switch that refuses multicast routes: the download says so, and the shared table that holds the
// route the device lacks stays marked modified.
TEST_F(RoutingWindows, RefusedMulticastRouteIsReported)
{
    ASSERT_NO_FATAL_FAILURE(Discover(kShared));
    CPEPrimitive& sw = PE("sw");
    sw.Multicast.SetCaps(true, true, false, false, 8, 2, true);
    CMulticastDlgLogic dlg(*CRioHal::GetInstance(), model, sw, connected);
    ASSERT_TRUE(dlg.Add("30h"));
    dlg.SelectPort(1, true);
    EXPECT_FALSE(dlg.Download());
    EXPECT_EQ(
        prompt.LastText().rfind("Unable to add the multicast route of destination ID 48 to mask 0.\n", 0),
        0u);
    ASSERT_NE(sw.GetRoutingTable(0), nullptr);
    EXPECT_GE(sw.GetRoutingTable(0)->FindRoute(0x30), 0);
    EXPECT_TRUE(sw.GetRoutingTable(0)->IsModified());
    EXPECT_TRUE(dlg.IsModified());
    // The masks themselves were written before the routes.
    const uint32_t index = SimIndex("sw");
    EXPECT_TRUE(Fabric([&](CSimFabric& f) { return f.PE(index).HasMaskPort(0, 1); }));
}

// A failing write stops the download, says the switch is partly written and leaves the PE as it was.
TEST_F(RoutingWindows, MulticastPartialFailureIsReported)
{
    ASSERT_NO_FATAL_FAILURE(Discover(kCps));
    CPEPrimitive& sw = PE("sw");
    sw.Multicast.SetCaps(true, true, false, false, 8, 2, false);
    const CMulticastInfo before = sw.Multicast;
    CMulticastDlgLogic dlg(*CRioHal::GetInstance(), model, sw, connected);
    ASSERT_TRUE(dlg.Add("7"));
    dlg.SelectPort(3, true);
    Hal().SetMaintGate([](bool write, uint32_t, uint8_t, uint32_t offset, const uint8_t*, uint32_t, uint32_t)
                       { return write && offset == 0x84 ? TW_ERR_DRV_RIO : 0; });
    EXPECT_FALSE(dlg.Download());
    Hal().SetMaintGate({});
    EXPECT_EQ(prompt.LastText().rfind("Unable to associate destination ID 7 to mask 0.\n", 0), 0u);
    EXPECT_NE(prompt.LastText().find("only part"), std::string::npos);
    EXPECT_EQ(sw.Multicast, before);
    EXPECT_TRUE(dlg.IsModified());
}

// The download runs in the progress window; Cancel there stops it between two transactions and says the
// switch holds part of the configuration.
TEST_F(RoutingWindows, MulticastDownloadCanBeCancelled)
{
    ASSERT_NO_FATAL_FAILURE(Discover(kCps));
    CPEPrimitive& sw = PE("sw");
    sw.Multicast.SetCaps(true, true, false, false, 8, 2, false);
    CMulticastDlgLogic dlg(*CRioHal::GetInstance(), model, sw, connected);
    ASSERT_TRUE(dlg.Add("7"));
    dlg.SelectPort(3, true);
    CScriptedProgress progress([](CWorkingDlg& working, int pump)
                               { pump == 3 ? working.OnCancel() : void(); });
    EXPECT_FALSE(dlg.Download());
    ASSERT_EQ(progress.Windows().size(), 1u);
    EXPECT_EQ(progress.Last().captions.front(), "Downloading multicast configuration.  Please wait...");
    EXPECT_EQ(progress.Last().pumps, 3);
    EXPECT_EQ(prompt.LastText().rfind("The download was cancelled.\n", 0), 0u) << prompt.LastText();
    EXPECT_NE(prompt.LastText().find("only part"), std::string::npos);
    EXPECT_TRUE(dlg.IsModified());
}

// OK: empty masks vanish, the question comes only when modified and connected.
TEST_F(RoutingWindows, MulticastOkStoresTheWorkingCopy)
{
    ASSERT_NO_FATAL_FAILURE(Discover(kCps));
    CPEPrimitive& sw = PE("sw");
    sw.Multicast.SetCaps(true, true, false, false, 8, 2, false);
    bool offline = false;
    CMulticastDlgLogic dlg(*CRioHal::GetInstance(), model, sw, offline);
    ASSERT_TRUE(dlg.Add("9"));
    ASSERT_TRUE(dlg.Add("9"));
    EXPECT_EQ(dlg.IDs().size(), 1u);
    dlg.SetBase(10);
    EXPECT_EQ(dlg.IDTexts(), std::vector<std::string>{"9"});
    dlg.SetBase(16);
    EXPECT_EQ(dlg.IDTexts(), std::vector<std::string>{"9h"});
    dlg.ChooseMask(1);
    dlg.ChooseMask(0);
    EXPECT_EQ(dlg.Working().GetMaskCount(), 1);
    dlg.Ok();
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_EQ(sw.Multicast.GetMaskCount(), 1);
    EXPECT_TRUE(model.Modified);
}

// A CPS Gen2 port's speed change reaches its lane registers.
TEST_F(RoutingWindows, PortSpeedChangeReachesTheLaneRegisters)
{
    ASSERT_NO_FATAL_FAILURE(Discover(kTwoGen2));
    CPEPrimitive& swa = PE("swa");
    const uint32_t index = SimIndex("swa");
    auto lanes = [&](uint32_t port)
    { return Fabric([&](CSimFabric& f) { return f.PE(index).Family()->PortSpeedMHz(f.PE(index), port); }); };
    EXPECT_EQ(lanes(4), 3125u);
    CPortSpeedDlgLogic dlg{*CRioHal::GetInstance()};
    ASSERT_TRUE(dlg.SetTarget(model, swa.GetID(), 4, -1, 0, connected)) << prompt.LastText();
    EXPECT_EQ(dlg.Speed(), 3125u);
    EXPECT_EQ(dlg.Title(), "Set Port Speed - Port 4 of Node " + std::to_string(swa.GetID() + 1));
    dlg.SetSpeed(5000);
    prompt.QueueAnswer(IDYES);
    EXPECT_TRUE(dlg.Ok(false)) << prompt.LastText();
    EXPECT_EQ(prompt.Texts().size(), 1u) << prompt.LastText();
    EXPECT_EQ(lanes(4), 5000u);
    EXPECT_EQ(lanes(0), 3125u);
}

// Refusals and the states left open: not connected, and the host's own port.
TEST_F(RoutingWindows, PortSpeedRefusesTheAccessPortAndHandlesTheHost)
{
    ASSERT_NO_FATAL_FAILURE(Discover(kTwoGen2));
    CPEPrimitive& swa = PE("swa");
    CPortSpeedDlgLogic dlg{*CRioHal::GetInstance()};
    bool offline = false;
    ASSERT_TRUE(dlg.SetTarget(model, swa.GetID(), 0, -1, 0, offline));
    EXPECT_EQ(dlg.Speed(), 1250u);
    ASSERT_TRUE(dlg.SetTarget(model, swa.GetID(), 0, -1, 0, connected));
    prompt.QueueAnswer(IDYES);
    EXPECT_TRUE(dlg.Ok(false));
    EXPECT_EQ(
        prompt.LastText(),
        "Unable to change port speed because access to the PE is via the port that you wish to change.");
    CPEPrimitive& host = *model.ActivePEs.GetAt(0);
    ASSERT_TRUE(dlg.SetTarget(model, host.GetID(), 0, -1, 0, connected)) << prompt.LastText();
    prompt.Clear();
    prompt.QueueAnswer(IDYES);
    dlg.Ok(false);
    for (const std::string& text : prompt.Texts())
        EXPECT_EQ(text.find("access to the PE is via"), std::string::npos);
}

// The quad decoding, with the configurations typed from the switches' mode table.
TEST(IDTPortQuadDecode, Gen2ModesGivePortsAndLanes)
{
    using P = CIDTPortQuadDlgLogic::PortLanes;
    auto ports = [](int family, uint32_t word, int count)
    {
        std::vector<std::tuple<int, int, int, int>> out;
        for (const P& p : CIDTPortQuadDlgLogic::DecodeGen2(family, word, count))
            out.emplace_back(p.Port, p.Quad, p.FirstLane, p.LastLane);
        return out;
    };
    using T = std::vector<std::tuple<int, int, int, int>>;
    EXPECT_EQ(ports(21, 0, 16), (T{{0, 0, 0, 3}, {4, 1, 4, 7}, {8, 2, 8, 11}, {12, 3, 12, 15}}));
    // Family 21 keeps quad 1's field in bits 5:4: mode 1 there gives ports 4 and 6 with two lanes each,
    // and bits 3:2 belong to no quad.
    EXPECT_EQ(ports(21, 0x1 << 4 | 0x3 << 2, 16),
              (T{{0, 0, 0, 3}, {4, 1, 4, 5}, {6, 1, 6, 7}, {8, 2, 8, 11}, {12, 3, 12, 15}}));
    // Family 22, quad 1 in mode 3: ports 1, 5, 9 and 13 with lanes 4, 5, 7 and 6.
    EXPECT_EQ(ports(22, 0x3 << 2, 16), (T{{0, 0, 0, 3},
                                          {1, 1, 4, 4},
                                          {2, 2, 8, 11},
                                          {3, 3, 12, 15},
                                          {5, 1, 5, 5},
                                          {9, 1, 7, 7},
                                          {13, 1, 6, 6}}));
    // Family 20, quad 2 in mode 2: nothing of quad 2.
    for (const auto& [port, quad, first, last] : ports(20, 0x2 << 4, 18))
        EXPECT_NE(quad, 2) << port;
    EXPECT_EQ(ports(20, 0, 18).size(), 12u);
    EXPECT_EQ(ports(24, 0x2, 16).size(), 6u); // quad 0 in mode 2 gives nothing
}

TEST(IDTPortQuadDecode, Gen1EnhancedQuadsTakeFourPorts)
{
    EXPECT_EQ(CIDTPortQuadDlgLogic::DecodeGen1({0x20, 0, 0}, 12), (std::vector<int>{0, 0, 0, 0, 1, 2}));
    const std::vector<int> all = CIDTPortQuadDlgLogic::DecodeGen1(std::vector<uint32_t>(10, 0x20), 22);
    EXPECT_EQ(all.size(), 22u);
    EXPECT_EQ(all.back(), 5);
}

// The map of the simulated CPS1848: four quads of one 4-lane port each and three more ports per quad,
// the trained state from the links; a failed read says the list is incomplete.
TEST_F(RoutingWindows, PortQuadMapReadsTheSwitch)
{
    ASSERT_NO_FATAL_FAILURE(Discover(kCps));
    CIDTPortQuadDlgLogic dlg{*CRioHal::GetInstance()};
    CPEPrimitive& host = *model.ActivePEs.GetAt(0);
    EXPECT_FALSE(dlg.SetTarget(model, host, connected, true));
    ASSERT_TRUE(dlg.SetTarget(model, PE("sw"), connected, true));
    EXPECT_EQ(dlg.Columns()[2], "Lane");
    ASSERT_TRUE(dlg.Refresh()) << prompt.LastText();
    ASSERT_EQ(dlg.Rows().size(), 12u);
    const auto& first = dlg.Rows()[0];
    EXPECT_EQ(std::make_tuple(first.Port, first.Quad, first.TypeOrLane, first.Trained),
              std::make_tuple(std::string("0"), std::string("0"), std::string("0-3"), std::string("Yes")));
    EXPECT_EQ(dlg.Rows()[1].Trained, "Yes"); // port 1: ep1
    EXPECT_EQ(dlg.Rows()[2].Trained, "No");
    EXPECT_EQ(dlg.Rows()[5].Speed, "5.0");
    EXPECT_TRUE(dlg.Status().empty());
    Hal().SetMaintGate([](bool, uint32_t, uint8_t, uint32_t offset, const uint8_t*, uint32_t, uint32_t)
                       { return offset == 0xF20200 ? TW_ERR_DRV_RIO : 0; });
    EXPECT_FALSE(dlg.Refresh());
    Hal().SetMaintGate({});
    EXPECT_FALSE(dlg.Status().empty());
    EXPECT_TRUE(prompt.Texts().empty());
    bool offline = false;
    ASSERT_TRUE(dlg.SetTarget(model, PE("sw"), offline, true));
    EXPECT_FALSE(dlg.Refresh());
    EXPECT_TRUE(dlg.Status().empty());
    EXPECT_TRUE(prompt.Texts().empty());
}

// The time-outs' texts, their limits and which edit takes the focus.
TEST(ParametersDlg, TimeoutsAreCheckedBeforeTheyAreKept)
{
    CScriptedPrompt prompt;
    struct Case
    {
        const char* response;
        const char* link;
        bool accepted;
        const char* lastMessage;
        CParametersDlgLogic::Field focus;
    };
    const Case cases[] = {
        {"FFFFFFh", "0", true, "", CParametersDlgLogic::kNone},
        {"1000000h", "5", false, "Invalid port response timeout value.  Minimum 0, Maximum FFFFFFh",
         CParametersDlgLogic::kResponse},
        {"5", "1000000h", false, "Invalid port link timeout value.  Minimum 0, Maximum FFFFFFh",
         CParametersDlgLogic::kLink},
        {"", "5", false, "Please enter a Port Response Timeout value.", CParametersDlgLogic::kNone},
        {"5", "", false, "Please enter a Port Link Timeout value.", CParametersDlgLogic::kNone},
        {"xyz", "5", false, "Invalid format for Port Response Timeout", CParametersDlgLogic::kNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.response) + " " + c.link);
        prompt.Clear();
        CParametersDlgLogic dlg(0xFFFF, 0x12);
        EXPECT_EQ(dlg.ResponseText(), "00FFFFh");
        EXPECT_EQ(dlg.Accept(c.response, c.link), c.accepted);
        EXPECT_EQ(prompt.LastText(), c.lastMessage);
        EXPECT_EQ(dlg.FocusField(), c.focus);
        EXPECT_EQ(dlg.ResponseTimeout(), c.accepted ? 0xFFFFFFu : 0xFFFFu);
    }
}

// A port and its partner behind it: the partner changes first, over the link still up, and both
// ports' lane registers follow.
TEST_F(RoutingWindows, PortSpeedChangesThePartnerBehindThePortFirst)
{
    ASSERT_NO_FATAL_FAILURE(Discover(kTwoGen2));
    CPEPrimitive& swa = PE("swa");
    int32_t partner = -1, partnerPort = -1;
    ASSERT_NE(model.ActiveConnections.FindByPort(swa.GetID(), 4, &partner, &partnerPort), nullptr);
    EXPECT_EQ(partnerPort, 2);
    // Routes to the endpoint and back through swa, edited and downloaded.
    const uint16_t ep = PE("ep").ShortDestID;
    CRoutingTableEditorLogic editor(*CRioHal::GetInstance(), model, &swa, connected);
    for (auto [table, id, port] : {std::tuple{0, ep, "4"}, std::tuple{4, uint16_t(1), "0"}})
    {
        editor.ChooseTable(table);
        ASSERT_TRUE(editor.Update(FormatDwordText(GetDefaultBase(), id, 16, true), port));
        ASSERT_TRUE(editor.Download()) << prompt.LastText();
    }
    model.ActivePEs.FindByID(partner)->GetOrCreateRoutingTable(2)->SetRoute(ep, 6, CRouteEntry::kPortRoute, 0,
                                                                            false);
    const uint32_t a = SimIndex("swa"), b = SimIndex("swb");
    auto lanes = [&](uint32_t pe, uint32_t port)
    { return Fabric([&](CSimFabric& f) { return f.PE(pe).Family()->PortSpeedMHz(f.PE(pe), port); }); };
    CPortSpeedDlgLogic dlg{*CRioHal::GetInstance()};
    ASSERT_TRUE(dlg.SetTarget(model, swa.GetID(), 4, partner, partnerPort, connected)) << prompt.LastText();
    dlg.SetSpeed(2500);
    Fabric([](CSimFabric& f) { f.ClearTrace(); });
    EXPECT_TRUE(dlg.Ok(true)) << prompt.LastText();
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.LastText();
    EXPECT_EQ(lanes(a, 4), 2500u);
    EXPECT_EQ(lanes(b, 2), 2500u);
    // The first write that changed anything went to the partner.
    const auto trace = Fabric([](CSimFabric& f) { return f.Trace(); });
    const auto firstWrite =
        std::find_if(trace.begin(), trace.end(), [](const SimAccess& s) { return s.bWrite; });
    ASSERT_NE(firstWrite, trace.end());
    EXPECT_EQ(uint32_t(firstWrite->lPE), b);
}
