// The discovery engine against the simulated probe and fabric: each sample discovered into the model,
// rediscovery matched against the previous map, Cancel, other hosts' locks and the host's ID.
#include "DiscoveryEngine.h"
#include "DataEntryDlgLogic.h"
#include "DrawEdge.h"
#include "FabricTestSupport.h"
#include "FittedLayout.h"
#include "RioHal.h"
#include "ScriptedProgress.h"
#include "StatusCodes.h"
#include "UpdatePE.h"
#include "UserPrompt.h"
#include "WorkingDlg.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
struct SampleCase
{
    const char* file;
    int realPEs;                         // neither Null nor Unknown
    int upLinks;                         // connections between real PEs, "Up"
    std::vector<uint16_t> enumeratedIDs; // the endpoints' IDs after enumeration, in PE order
};

std::vector<uint16_t> Steps(uint16_t first, uint16_t step, int count)
{
    std::vector<uint16_t> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(uint16_t(first + i * step));
    return ids;
}

const SampleCase kSamples[] = {
    {"host-switch-endpoints.fab", 5, 4, {5, 10, 15}}, {"ring-of-three.fab", 5, 5, {5}},
    {"tree-of-20.fab", 31, 30, Steps(5, 5, 10)},      {"untrained-and-silent.fab", 3, 2, {5}},
    {"locked-by-other-host.fab", 3, 2, {5}},
};

bool IsReal(const CPEPrimitive& pe)
{
    return !(pe.TypeFlags & (CPEPrimitive::kNull | CPEPrimitive::kUnknown));
}

CDrawNode* NodeOf(const CNetworkModel& m, const CPEPrimitive& pe)
{
    return m.Views.ElementAt(0)->Active.Nodes.FindByPrimitive(pe);
}

CPEPrimitive* ByUniqueID(const CNetworkModel& m, const std::string& id)
{
    return m.ActivePEs.FindByUniqueIDText(id);
}
} // namespace

class DiscoveryEngine : public FabricFixture
{
protected:
    int32_t Discover(CNetworkModel& model, bool enumerate, CWorkingDlg* dlg = nullptr, bool noLocks = true)
    {
        CDiscovery engine{*CRioHal::GetInstance()};
        engine.SetWorkingDlg(dlg);
        DiscoveryOptions options;
        options.Enumerate = enumerate;
        options.NoLocks = noLocks;
        return engine.StandardDiscovery(true, options, model, nullptr);
    }
};

class SampleDiscovery : public DiscoveryEngine,
                        public ::testing::WithParamInterface<std::tuple<SampleCase, bool>>
{
};

// Every real PE of the fabric with its identity, the links between them, the IDs enumeration hands out
// in walk order, a node for every PE and an edge for every connection. Without a previous map the
// nodes are laid out automatically: inside the largest map, no two on top of each other.
TEST_P(SampleDiscovery, FillsTheModel)
{
    const auto& [sample, enumerate] = GetParam();
    Serve(ReadSample(sample.file));
    CNetworkModel model;
    ASSERT_EQ(Discover(model, enumerate), 0) << prompt.LastText();
    int real = 0, up = 0;
    std::vector<uint16_t> endpointIDs;
    std::set<std::pair<int32_t, int32_t>> places;
    for (const auto& pe : model.ActivePEs)
    {
        real += IsReal(*pe);
        if (IsReal(*pe) && !pe->IsSwitch() && pe->GetID() != 0)
            endpointIDs.push_back(pe->ShortDestID);
        const CDrawNode* node = NodeOf(model, *pe);
        ASSERT_NE(node, nullptr) << pe->GetID();
        if (IsReal(*pe))
            EXPECT_TRUE(places.insert({node->X, node->Y}).second) << pe->GetID();
    }
    EXPECT_TRUE(CFittedLayout::Fits(model));
    for (const auto& c : model.ActiveConnections)
    {
        up += c->Status == CConnectionPrimitive::kUp && IsReal(*model.ActivePEs.GetAt(c->PE1)) &&
              IsReal(*model.ActivePEs.GetAt(c->PE2));
        EXPECT_NE(model.Views.ElementAt(0)->Active.Edges.FindByConnection(c->GetID()), nullptr);
    }
    EXPECT_EQ(real, sample.realPEs);
    EXPECT_EQ(up, sample.upLinks);
    const CPEPrimitive& host = *model.ActivePEs.GetAt(0);
    EXPECT_EQ(host.DeviceID, 0x80AB);
    EXPECT_EQ(host.ShortDestID, 1);
    EXPECT_TRUE(host.IsProbeHost);
    if (enumerate)
        EXPECT_EQ(endpointIDs, sample.enumeratedIDs);
    else
        for (uint16_t id : endpointIDs)
            EXPECT_EQ(id, 0xFF);
    EXPECT_TRUE(model.Modified);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleDiscovery,
                         ::testing::Combine(::testing::ValuesIn(kSamples), ::testing::Bool()),
                         [](const auto& info)
                         {
                             std::string name = std::get<0>(info.param).file;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '-');
                             return name + (std::get<1>(info.param) ? "Enumerated" : "Discovered");
                         });

// Uploaded tables come back as routing tables of the switches' ports, unmodified.
TEST_F(DiscoveryEngine, UploadedTablesBecomeTheSwitchesTables)
{
    Serve(ReadSample("host-switch-endpoints.fab"));
    ASSERT_EQ(Hal().RouteAddEntry(0x0038, 0x0374, 0, 0xFF, 0, 0xFF, 0x30, 5, 3, 0), 0);
    CNetworkModel model;
    CDiscovery engine{*CRioHal::GetInstance()};
    DiscoveryOptions options;
    options.Enumerate = options.NoLocks = options.UploadRoutingTables = true;
    ASSERT_EQ(engine.StandardDiscovery(false, options, model, nullptr), 0);
    const CPEPrimitive& sw = *model.ActivePEs.GetAt(1);
    int tables = 0;
    uint8_t port = 0;
    sw.ForEachRoutingTable([&](int, const CRoutingTable& t)
                           { tables += t.FindRoute(0x30, &port) >= 0 && port == 5 && !t.IsModified(); });
    EXPECT_GT(tables, 0);
    EXPECT_EQ(model.ActivePEs.GetAt(2)->GetRoutingTable(0), nullptr) << "an endpoint has no tables";
}

TEST(DiscoveryPlacement, GridPositions)
{
    const struct
    {
        uint32_t index;
        int32_t x, y;
    } cases[] = {{0, 100, 150}, {1, 200, 160}, {4, 500, 150}, {5, 110, 250}, {6, 210, 260}, {10, 100, 350}};
    for (const auto& c : cases)
    {
        int32_t x = 0, y = 0;
        CDiscovery::GetInitialNodePosition(c.index, x, y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << c.index;
    }
}

// The map saved and opened again guides the next discovery: a moved node keeps its place and a group
// is made again over the same PEs.
TEST_F(DiscoveryEngine, RediscoveryKeepsPositionsAndGroups)
{
    Serve(ReadSample("tree-of-20.fab"));
    CNetworkModel first;
    ASSERT_EQ(Discover(first, true), 0);
    const CPEPrimitive& moved = *first.ActivePEs.GetAt(2);
    NodeOf(first, moved)->SetPosition(780, 560);
    const std::string movedID = moved.UniqueID;
    std::vector<int32_t> members;
    std::set<std::string> memberIDs;
    for (int pe : {8, 16})
    {
        members.push_back(NodeOf(first, *first.ActivePEs.GetAt(pe))->UniqueID);
        memberIDs.insert(first.ActivePEs.GetAt(pe)->UniqueID);
    }
    ASSERT_NE(first.CreateGroup(CMapView::kExpandedView, members, "Leaves"), nullptr);
    ASSERT_TRUE(first.SaveAs(File("tree.twm")));

    CNetworkModel opened;
    ASSERT_TRUE(opened.OpenFile(File("tree.twm")));
    Serve(ReadSample("tree-of-20.fab"));
    prompt.QueueAnswer(IDYES); // arrange by the active map
    ASSERT_EQ(Discover(opened, true), 0) << prompt.LastText();
    EXPECT_NE(prompt.Texts().front().find("active map as a guide"), std::string::npos) << prompt.LastText();
    const CDrawNode* node = NodeOf(opened, *ByUniqueID(opened, movedID));
    EXPECT_EQ(std::make_pair(node->X, node->Y), std::make_pair(780, 560));
    const CMapView* grouped = opened.FindView(CMapView::kGroupedView);
    ASSERT_NE(grouped, nullptr);
    const CDrawNode* group = nullptr;
    for (const auto& n : grouped->Active.Nodes)
        if (n->DrawType == CDrawPrimitive::kGroupNode)
            group = n.get();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Label.Text, "Leaves");
    std::set<std::string> grouped_ids;
    for (const auto& n : grouped->Active.Nodes)
        if (n->BelongsToGroup == group->UniqueID && n->DrawType == CDrawPrimitive::kPENode)
            grouped_ids.insert(opened.ActivePEs.GetAt(n->AssociatedPrimitive)->UniqueID);
    for (const std::string& id : memberIDs)
        EXPECT_TRUE(grouped_ids.count(id)) << id;
}

namespace
{
// The fabric's state a walk must leave as it found it: every lock and every switch's entries for the
// probe ID by every ingress port. (A switch's default port is not compared: the families' discovery
// pre-initialisation sets it for good, in a finished walk as well.)
std::vector<uint32_t> FabricState(CSimFabric& f)
{
    std::vector<uint32_t> state;
    for (uint32_t i = 0; i < f.NumPEs(); ++i)
    {
        CSimPE& pe = f.PE(i);
        state.push_back(pe.LockHolder());
        if (!pe.IsSwitch())
            continue;
        for (uint32_t in = 0; in < pe.NumPorts(); ++in)
            state.push_back(uint32_t(pe.RoutePort(0xFF, false, in))),
                state.push_back(uint32_t(pe.RoutePort(1, false, in)));
    }
    return state;
}
} // namespace

// Cancel pressed at several points of a locking walk: the walk ends, every lock it took is given back,
// the temporary routes for the probe ID are restored and the map is the one before.
TEST_F(DiscoveryEngine, CancelLeavesFabricAndMapAsFound)
{
    for (int cancelAt : {1, 6, 25, 60})
    {
        Serve(ReadSample("tree-of-20.fab"));
        const std::vector<uint32_t> before = Fabric(FabricState);
        CNetworkModel model;
        ASSERT_EQ(Discover(model, false), 0);
        const int pesBefore = model.ActivePEs.GetCount();
        CScriptedProgress progress(
            [cancelAt](CWorkingDlg& dlg, int pump)
            {
                if (pump >= cancelAt)
                    dlg.OnCancel();
            });
        CWorkingDlg dlg("Discovery");
        EXPECT_EQ(Discover(model, true, &dlg, false), TW_ERR_USER_ABORT) << cancelAt;
        EXPECT_EQ(model.ActivePEs.GetCount(), pesBefore);
        for (const auto& pe : model.ActivePEs)
            if (IsReal(*pe) && !pe->IsSwitch() && pe->GetID() != 0)
                EXPECT_EQ(pe->ShortDestID, 0xFF) << "enumerated IDs must not reach the map";
        EXPECT_EQ(Fabric(FabricState), before) << "cancelled at pump " << cancelAt;
    }
}

// Another host's lock is broken only when the person says so; the answer may be remembered.
TEST_F(DiscoveryEngine, OtherHostsLockIsBrokenOnlyWhenAllowed)
{
    Serve(ReadSample("locked-by-other-host.fab"));
    CNetworkModel model;
    prompt.QueueAnswer(IDOK); // the walk's own report of the lock
    prompt.QueueAnswer(IDNO);
    EXPECT_NE(Discover(model, true, nullptr, false), 0);
    EXPECT_EQ(model.ActivePEs.GetCount(), 0);
    const std::string question = prompt.LastText();
    EXPECT_NE(question.find("another host (destination ID 32, 20h)"), std::string::npos) << question;
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.PE(1).LockHolder(); }), 0x20);

    prompt.QueueAnswer(IDOK);
    prompt.QueueAnswer(IDYES, true);
    EXPECT_EQ(Discover(model, true, nullptr, false), 0) << prompt.LastText();
    EXPECT_EQ(model.ActivePEs.GetAt(2)->ShortDestID, 5);

    Serve(ReadSample("locked-by-other-host.fab"));
    prompt.Clear();
    prompt.QueueAnswer(IDOK);
    EXPECT_EQ(Discover(model, true, nullptr, false), 0);
    for (const std::string& text : prompt.Texts())
        EXPECT_EQ(text.find("Do you want Tarnwick to break"), std::string::npos) << "remembered";
}

TEST_F(DiscoveryEngine, UnsupportedSwitchNamesItsIdentity)
{
    Serve("pe host device=0x80AB vendor=0x0038 ports=1 host reg.60=0x00010001\n"
          "pe sw device=0x0500 vendor=0x1234 ports=8 switch\n"
          "pe ep device=0x0002 vendor=0x1234\n"
          "link host:0 sw:0\nlink sw:3 ep:0\n");
    CNetworkModel model;
    EXPECT_NE(Discover(model, true), 0);
    bool named = false;
    for (const std::string& text : prompt.Texts())
        named = named || text.find("device ID 0500h and vendor ID 1234h") != std::string::npos;
    EXPECT_TRUE(named) << prompt.LastText();
}

// A host without an ID of the walk's size gets the default one, or the one the person enters.
TEST_F(DiscoveryEngine, HostWithoutIDGetsOne)
{
    const char* fabric = "pe host device=0x80AB vendor=0x0038 ports=1 host reg.60=0x00FEFFFF\n";
    Serve(fabric);
    CDiscovery engine{*CRioHal::GetInstance()};
    ASSERT_EQ(engine.CheckHostDestID(false), 0);
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.PE(0).BaseID(false); }), 0xFDu);
    // 16-bit ID FFFFh, 8-bit FDh: a 16-bit walk needs an ID, asks, and stores the answer as the default.
    WriteRegDword("Messages", "UseDefaultHostIDDontAsk", 0, HIVE_USER);
    std::string asked;
    auto previous = CDataEntryDlgLogic::SetRunner(
        [&](CDataEntryDlgLogic& dlg)
        {
            asked = dlg.Prompt();
            return dlg.Accept("1234h");
        });
    ASSERT_EQ(engine.CheckHostDestID(true), 0);
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.PE(0).BaseID(true); }), 0x1234u);
    EXPECT_NE(asked.find("range 0 to 65533 (FFFDh)"), std::string::npos);
    EXPECT_EQ(ReadRegDword("Preferences", "DefaultLargeHostID", 0, HIVE_USER), 0x1234u);
    CDataEntryDlgLogic::SetRunner([](CDataEntryDlgLogic&) { return false; });
    Fabric(
        [](CSimFabric& f)
        {
            f.PE(0).Write(0x60, 0x00FFFFFF, 0);
            return 0;
        });
    EXPECT_EQ(engine.CheckHostDestID(true), TW_ERR_USER_ABORT);
    CDataEntryDlgLogic::SetRunner(previous);
}

TEST(DiscoveryPlaceholders, NullIsDownUnknownIsUp)
{
    CNetworkModel model;
    auto host = std::make_unique<CPEPrimitive>();
    host->UniqueID = "80ab38";
    host->TypeFlags = CPEPrimitive::kSwitch;
    const CPEPrimitive& parent = *model.ActivePEs.Append(std::move(host));
    CDiscovery::AddNullPE(model, parent, 3);
    CDiscovery::AddUnknownPE(model, parent, 10);
    const CPEPrimitive& null = *model.ActivePEs.GetAt(1);
    const CPEPrimitive& unknown = *model.ActivePEs.GetAt(2);
    EXPECT_TRUE(null.TypeFlags & CPEPrimitive::kNull);
    EXPECT_EQ(null.ShortDestID, 0xFFFF);
    EXPECT_EQ(null.UniqueID, "80ab3830ffffffff");
    EXPECT_TRUE(unknown.TypeFlags & CPEPrimitive::kUnknown);
    EXPECT_EQ(unknown.ShortDestID, 0xFFFE);
    EXPECT_EQ(unknown.UniqueID, "80ab38a0ffffffff");
    EXPECT_EQ(model.ActiveConnections.GetAt(0)->StatusText, "Down");
    EXPECT_EQ(model.ActiveConnections.GetAt(1)->StatusText, "Up");
    EXPECT_EQ(model.ActiveConnections.GetAt(1)->PE1Port, 10);
}

// Update PE in accept-all mode programs the routes to the PE for its VDIDs and back for the host's ID,
// and the map's tables with them; the PE is reached by a temporary route when the map has no tables.
TEST_F(DiscoveryEngine, UpdatePEProgramsTheRoutesOfItsVDIDs)
{
    Serve(ReadSample("host-switch-endpoints.fab"));
    CNetworkModel model;
    ASSERT_EQ(Discover(model, true), 0);
    CPEPrimitive& ep = *model.ActivePEs.GetAt(2);
    ep.VDID_Impl = 2;
    ep.VDID_NumShortIDs = 1;
    ep.VDID_ShortIDs = {0x40, 0};
    ASSERT_EQ(UpdatePE(*CRioHal::GetInstance(), model, ep), 0) << prompt.LastText();
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.PE(1).RoutePort(0x40, false, 0); }), 1);
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.PE(1).RoutePort(1, false, 1); }), 0);
    uint8_t port = 0;
    ASSERT_NE(model.ActivePEs.GetAt(1)->GetInputTable(0), nullptr);
    EXPECT_GE(model.ActivePEs.GetAt(1)->GetInputTable(0)->FindRoute(0x40, &port), 0);
    EXPECT_EQ(port, 1);
}

namespace
{
// The connected host as the frame makes it on connecting: the Tsi721 of the samples, one port.
CPEPrimitive& AddConnectedHost(CNetworkModel& model)
{
    auto host = std::make_unique<CPEPrimitive>();
    host->DeviceID = 0x80AB;
    host->VendorID = 0x0038;
    host->NumLocalPorts = 1;
    host->IsProbeHost = host->IsConnected = true;
    host->UniqueID = "80ab38";
    host->TypeFlags = CPEPrimitive::kBridge;
    return *model.ActivePEs.Append(std::move(host));
}
} // namespace

// The probe's link partner: the switch behind host port 0 with a Null PE on each of its other ports.
TEST_F(DiscoveryEngine, LinkPartnerIsTheSwitchBehindTheHost)
{
    Serve(ReadSample("host-switch-endpoints.fab"));
    CNetworkModel model;
    AddConnectedHost(model);
    CDiscovery engine{*CRioHal::GetInstance()};
    ASSERT_EQ(engine.DiscoverLinkPartner(model), 0);
    ASSERT_EQ(model.ActivePEs.GetCount(), 1 + 1 + 17);
    const CPEPrimitive& sw = *model.ActivePEs.GetAt(1);
    EXPECT_EQ(sw.DeviceID, 0x0374);
    EXPECT_TRUE(sw.IsSwitch());
    EXPECT_EQ(sw.NumLocalPorts, 18);
    // The host's, then entry port 0, 0, device and vendor: as the walk names the same switch.
    EXPECT_EQ(sw.UniqueID, "80ab380037438");
    EXPECT_EQ(model.ActiveConnections.GetAt(0)->StatusText, "Up");
    EXPECT_EQ(model.ActiveConnections.GetAt(1)->StatusText, "Down");
    EXPECT_EQ(model.Views.ElementAt(0)->Active.Nodes.GetCount(), 19);
}

// Around a host on a link where the walk cannot run: an Unknown PE behind each trained port, the host
// in the middle of the map.
TEST_F(DiscoveryEngine, LocalPEDiscoveryPutsUnknownPEsBehindTrainedPorts)
{
    Serve(ReadSample("host-switch-endpoints.fab"));
    CNetworkModel model;
    const CPEPrimitive host = AddConnectedHost(model);
    CDiscovery engine{*CRioHal::GetInstance()};
    ASSERT_TRUE(engine.DiscoverLocalPE(model, host));
    ASSERT_EQ(model.ActivePEs.GetCount(), 2);
    EXPECT_TRUE(model.ActivePEs.GetAt(1)->TypeFlags & CPEPrimitive::kUnknown);
    EXPECT_EQ(model.ActiveConnections.GetAt(0)->StatusText, "Up");
    const CDrawNode* hostNode = NodeOf(model, *model.ActivePEs.GetAt(0));
    EXPECT_EQ(std::make_pair(hostNode->X, hostNode->Y), std::make_pair(300, 320));
    const CDrawNode* other = NodeOf(model, *model.ActivePEs.GetAt(1));
    EXPECT_EQ(std::make_pair(other->X, other->Y), std::make_pair(300, 120));
}
