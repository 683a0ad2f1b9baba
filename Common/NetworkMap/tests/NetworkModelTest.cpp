/*
 * Pins down the behaviour of the network model from its smallest parts upwards: PEs, lists,
 * routing tables, watch items, connections, multicast masks and the whole document. Most tests
 * build a few objects with AddPE and Connect, change one thing and check both what must follow and
 * what must stay as it was. Tests that depend on the bitmap folder, the device catalog or the map
 * defaults use fixtures derived from MapTest, and they put back the process-wide values they
 * change.
 */
#include "DeviceCatalog.h"
#include "MapDefaults.h"
#include "MapTestSupport.h"
#include "ScopedSeam.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

TEST(PEPrimitive, TypeTextJoinsTheKnownKinds)
{
    // The flags are single bits: 8 is processor, 4 memory, 2 switch and 1 bridge, so 0x0B is 8 + 2
    // + 1 and lists three kinds. A switch that also has memory, 0x06, reads "with Memory" instead
    // of being joined by a slash.
    const std::pair<uint32_t, const char*> cases[] = {
        {0x0B, "Processor/Bridge/Switch"},
        {0x06, "Switch with Memory"},
        {0x04, "Memory"},
        {0x10, "Unknown"},
        {0x20, "Null"},
        {0x09, "Processor/Bridge"},
    };
    for (auto [flags, text] : cases)
    {
        CPEPrimitive pe;
        pe.TypeFlags = flags;
        EXPECT_EQ(pe.GetTypeText(), text) << flags;
    }
}

TEST(PEPrimitive, ValidationTexts)
{
    struct Case
    {
        int32_t status;
        uint16_t device, vendor;
        const char* text;
    };
    // In a mismatch record 0xFFFF means that this ID did not differ. Status 3 with device 0x0574
    // and vendor 0xFFFF therefore names the device alone, while two real values name both. IDs are
    // printed as four hex digits, so 0x000D becomes 000Dh.
    const Case cases[] = {
        {0, 0xFFFF, 0xFFFF,
         "Unknown: Enable System Health Monitoring or Validate Network to determine status."},
        {1, 0xFFFF, 0xFFFF, "OK"},
        {2, 0xFFFF, 0xFFFF, "Not Responding"},
        {3, 0x0574, 0x000D, "IDs Not Matching : DeviceID:0574h, VendorID:000Dh"},
        {3, 0x0574, 0xFFFF, "Device ID Not Matching:0574h"},
        {3, 0xFFFF, 0x0038, "Vendor ID Not Matching:0038h"},
    };
    for (const Case& c : cases)
    {
        ValidationRecord record;
        record.Status = c.status;
        record.MismatchDeviceID = c.device;
        record.MismatchVendorID = c.vendor;
        EXPECT_EQ(record.GetStatusText(), c.text);
    }
}

TEST(PEPrimitive, VDIDsOfTheCurrentSizeOnly)
{
    CPEList pes;
    CPEPrimitive& pe = AddPE(pes, CPEPrimitive::kProcessor, 5, 1);
    pe.VDID_NumShortIDs = 2;
    pe.VDID_ShortIDs = {0x21, 0x22};
    pe.VDID_NumLongIDs = 1;
    // The second value lies past VDID_NumLongIDs, which is 1, so it is not one of the PE's IDs.
    pe.VDID_LongIDs = {0x3333, 0};
    EXPECT_EQ(pes.FindByDestID(0x22), &pe);
    EXPECT_EQ(pes.FindByDestID(0x3333), nullptr);
    // Switching the size swaps which secondary IDs answer: 0x3333 is now found and 0x22 no longer
    // is, although both arrays are unchanged.
    pe.UseLongIDs = true;
    pe.LongDestID = 0x1005;
    EXPECT_EQ(pes.FindByDestID(0x3333), &pe);
    EXPECT_EQ(pes.FindByDestID(0x22), nullptr);
    // With the last argument false, the PE's own ID still matches but its secondary IDs do not,
    // which is why 0x1005 succeeds and 0x3333 fails.
    EXPECT_TRUE(pe.MatchesDestID(0x1005, true, false));
    EXPECT_FALSE(pe.MatchesDestID(0x3333, true, false));
    pe.SetDeleted(true);
    EXPECT_EQ(pes.FindByDestID(0x1005), nullptr) << "a deleted PE is no longer in the network";
}

TEST(PEList, CheckUniqueDestIDsReportsTheFirstPairOfEndpoints)
{
    CPEList pes;
    AddPE(pes, CPEPrimitive::kSwitch, 7, 8);                     // node 1: switches do not count
    AddPE(pes, CPEPrimitive::kUnknown, 7, 0);                    // node 2
    AddPE(pes, CPEPrimitive::kNull, 7, 0);                       // node 3
    AddPE(pes, CPEPrimitive::kProcessor, 7, 1).SetDeleted(true); // node 4: deleted
    std::string message;
    // All four PEs share ID 7, yet the check passes: a switch, an unknown PE, a null PE and a
    // deleted one do not take part.
    EXPECT_TRUE(pes.CheckUniqueDestIDs(message));
    AddPE(pes, CPEPrimitive::kProcessor, 7, 1); // node 5
    AddPE(pes, CPEPrimitive::kBridge, 7, 1);    // node 6
    AddPE(pes, CPEPrimitive::kMemory, 7, 1);    // node 7
    EXPECT_FALSE(pes.CheckUniqueDestIDs(message));
    // Node numbers are list positions plus one, so positions 4 and 5 appear as Node 5 and Node 6.
    // Node 7 clashes as well, but the report ends with the first pair.
    EXPECT_EQ(message, "Destination IDs are not unique. Node 5 and Node 6 have an ID of 7");
}

TEST(PEList, HostLookups)
{
    CPEList pes;
    // The idle host is placed first so that a lookup which ignores IsConnected would return it and
    // fail the test.
    CPEPrimitive& idle = AddPE(pes, CPEPrimitive::kProcessor, 1, 1);
    idle.IsProbeHost = true;
    idle.ConnectionType = CPEPrimitive::kEthernetTCP;
    idle.ServerAddress = 0x7F000001;
    CPEPrimitive& live = AddPE(pes, CPEPrimitive::kProcessor, 2, 1);
    live.IsProbeHost = live.IsConnected = true;
    live.ConnectionType = CPEPrimitive::kEthernetUDP;
    live.ServerAddress = 0x7F000002;
    EXPECT_EQ(pes.GetConnectedHost(), &live);
    EXPECT_EQ(pes.FindConnectedHost(CPEPrimitive::kEthernetUDP, 0x7F000002), &live);
    EXPECT_EQ(pes.FindConnectedHost(CPEPrimitive::kEthernetTCP, 0x7F000001), nullptr) << "not connected";
}

TEST(PEList, CountsAndLookupsByUniqueIDAndEnds)
{
    CPEList pes;
    AddPE(pes, CPEPrimitive::kSwitch, 1, 8).UniqueID = "7";
    // "70" begins with the text of the PE before it, so a lookup that compared prefixes would stop
    // too early.
    AddPE(pes, CPEPrimitive::kSwitch | CPEPrimitive::kMemory, 2, 4).UniqueID = "70";
    AddPE(pes, CPEPrimitive::kProcessor, 3, 1);
    AddPE(pes, CPEPrimitive::kUnknown, 4, 1);
    AddPE(pes, CPEPrimitive::kNull, 5, 1);
    // The switch with memory counts once as a switch. The known types are the two switches and the
    // processor; unknown and null are left out, which gives 3.
    EXPECT_EQ(pes.GetSwitchCount(), 2);
    EXPECT_EQ(pes.GetKnownTypeCount(), 3);
    EXPECT_EQ(pes.FindByUniqueIDText("70"), pes.GetAt(1));
    EXPECT_EQ(pes.FindByUniqueIDText("07"), nullptr) << "the text, not the number";

    CConnectionList conns;
    Connect(conns, 0, 3, 1, 2);
    Connect(conns, 0, 4, 2, 0);
    // The connection was stored as PE 0 port 3 to PE 1 port 2, and here the same ends are given
    // the other way round.
    EXPECT_EQ(conns.FindByEnds(1, 2, 0, 3), conns.GetAt(0)) << "either orientation";
    EXPECT_EQ(conns.FindByEnds(0, 4, 2, 0), conns.GetAt(1));
    EXPECT_EQ(conns.FindByEnds(0, 3, 1, 3), nullptr) << "both ports must match";
}

TEST(PEPrimitive, DefaultPortInterfaceTextAndPortStatus)
{
    CPEPrimitive pe;
    pe.NumLocalPorts = 4;
    pe.SetDefaultPort(3);
    EXPECT_TRUE(pe.HasDefaultPort());
    pe.ClearDefaultPort();
    EXPECT_FALSE(pe.HasDefaultPort());

    // The text depends on the vendor and device IDs, so it is empty until they are set.
    EXPECT_EQ(pe.GetInterfaceText(), "");
    pe.VendorID = 0x000D;
    pe.DeviceID = 0x0500;
    EXPECT_EQ(pe.GetInterfaceText(), "8 Bit Parallel RapidIO");

    EXPECT_NE(pe.GetPortStatus(3), nullptr);
    EXPECT_EQ(pe.GetPortStatus(4), nullptr) << "past the PE's ports";
    EXPECT_EQ(pe.GetPortStatus(-1), nullptr);
    // There are two limits. A count of 300 lets port 256 past the first one, so it is the size of
    // the model's port array that must refuse it.
    pe.NumLocalPorts = 300;
    EXPECT_EQ(pe.GetPortStatus(256), nullptr) << "past the ports the model holds";
    EXPECT_EQ(&pe.GetValidationRecord(), &pe.Validation);
}

TEST(PEList, CopiesAreDeepAndSelfAssignmentKeepsTheList)
{
    CPEList pes;
    CPEPrimitive& pe = AddPE(pes, CPEPrimitive::kSwitch, 1, 4);
    pe.GetOrCreateRoutingTable(0)->SetRoute(9, 2, CRouteEntry::kPortRoute, 0, true);
    pe.RegisterValues.AddOffsetValue(0x60, 5, true);
    // The link is given a real object, so that a copy which carried it over would be noticed.
    pe.HostLink.Link = std::make_shared<int>(1);
    CPEList copy(pes);
    copy.GetAt(0)->GetRoutingTable(0)->SetRoute(9, 3, CRouteEntry::kPortRoute, 0, false);
    // Starting from 0 makes a failed lookup visible, as the expected port is 2. The copy's route
    // for 9 now goes to port 3, so a shared table would show 3 here.
    uint8_t port = 0;
    pe.GetRoutingTable(0)->FindRoute(9, &port);
    EXPECT_EQ(port, 2);
    EXPECT_EQ(copy.GetAt(0)->RegisterValues.FindByOffset(0x60)->Value, 5u);
    EXPECT_EQ(copy.GetAt(0)->HostLink.Link, nullptr) << "a copy never shares a live link";
    // Assigning a list to itself must not empty it before copying from it.
    pes = pes;
    EXPECT_EQ(pes.GetCount(), 1);
}

TEST(RoutingTable, SetRouteKeepsDestinationOrder)
{
    CRoutingTable table;
    // The last argument says whether the route counts as a modification: three calls with false
    // leave the table unmodified, and a later one with true marks it.
    table.SetRoute(5, 1, CRouteEntry::kPortRoute, 0, false);
    table.SetRoute(9, 2, CRouteEntry::kPortRoute, 0, false);
    table.SetRoute(1, 3, CRouteEntry::kPortRoute, 0, false);
    EXPECT_FALSE(table.IsModified());
    // Destination 5 is already present, so its entry is replaced in place and the table still has
    // three routes.
    table.SetRoute(5, 7, CRouteEntry::kMulticastRoute, 0, true);
    EXPECT_TRUE(table.IsModified());
    std::vector<std::pair<uint16_t, uint8_t>> entries;
    uint16_t id = 0;
    uint8_t port = 0;
    int32_t type = 0;
    // GetRoute takes a position and returns false past the last entry, which ends the loop. Routes
    // added as 5, 9, 1 come out as 1, 5, 9.
    for (int n = 0; table.GetRoute(n, &id, &port, &type); ++n)
    {
        entries.emplace_back(id, port);
    }
    EXPECT_EQ(entries, (std::vector<std::pair<uint16_t, uint8_t>>{{1, 3}, {5, 7}, {9, 2}}));
    EXPECT_EQ(table.EntryAt(1)->Type, CRouteEntry::kMulticastRoute);
    // RemoveRoute takes a position, not a destination ID: 3 is past the three entries, while 0
    // removes destination 1, which sorts first.
    EXPECT_FALSE(table.RemoveRoute(3));
    EXPECT_TRUE(table.RemoveRoute(0));
    EXPECT_EQ(table.FindRoute(1), -1);
}

TEST(RoutingTable, ClearModifiedKeepsTheRoutes)
{
    CRoutingTable table;
    table.SetRoute(5, 2, CRouteEntry::kPortRoute, 0, true);
    EXPECT_TRUE(table.IsModified());
    table.ClearModified();
    EXPECT_FALSE(table.IsModified());
    EXPECT_EQ(table.GetRouteCount(), 1);
}

TEST(WatchItem, ConditionsCompareUnsignedAtTheirBounds)
{
    struct Case
    {
        int32_t type;
        uint32_t value;
        bool fires;
    };
    // Param1 = 10, Param2 = 20, OldValue = 10.
    const Case cases[] = {
        {0, 10, false},  {0, 11, true},   {1, 10, false},         {2, 10, true},  {3, 10, false},
        {4, 10, true},   {5, 10, false},  {6, 10, true},          {7, 10, false}, {7, 19, true},
        {8, 20, true},   {8, 21, false},  {9, 20, false},         {9, 21, true},  {10, 20, true},
        {10, 15, false}, {11, 15, false}, {3, 0x80000000u, true}, // unsigned: above 10, not a negative number
    };
    for (const Case& c : cases)
    {
        CWatchItem item;
        item.ConditionType = c.type;
        item.OldValue = 10;
        item.Param1 = 10;
        item.Param2 = 20;
        item.NewValue = c.value;
        EXPECT_EQ(item.IsTriggered(), c.fires) << c.type << " " << c.value;
    }
    EXPECT_EQ(CWatchItem::GetConditionTypeText(9), "(BF < X1) || (BF > X2)");
    EXPECT_EQ(CWatchItem::GetParamCount(8), 2);
    EXPECT_EQ(CWatchItem::GetConditionTypeText(11), "Invalid");
    EXPECT_EQ(CWatchItem::GetActionText(2), "Highlight PE");
    EXPECT_EQ(CWatchItem::GetLogText(3), "Invalid");

    CWatchItem between;
    between.ConditionType = 9;
    between.Param1 = 0x10;
    between.Param2 = 0x20;
    // The first argument is the number base: 0x10 prints as 10h in base 16 and as 16 in base 10.
    EXPECT_EQ(between.GetConditionText(16, 8), "(BF < 10h) || (BF > 20h)");
    EXPECT_EQ(between.GetConditionText(10, 8), "(BF < 16) || (BF > 32)");
}

TEST(ConnectionPrimitive, StatusCodeFollowsTheText)
{
    CConnectionPrimitive c;
    EXPECT_EQ(c.Status, CConnectionPrimitive::kDown);
    c.SetStatus("Up");
    EXPECT_EQ(c.Status, CConnectionPrimitive::kUp);
    c.SetStatus("Intermittent");
    EXPECT_EQ(c.Status, CConnectionPrimitive::kIntermittent);
    // Text that is neither "Up" nor "Intermittent" leads to the down status, so an error message
    // can serve as status text.
    c.SetStatus("Port not trained.");
    EXPECT_EQ(c.Status, CConnectionPrimitive::kDown);
}

class DeviceTypeTest : public MapTest
{
};

namespace
{
// A catalog with two known devices; for others it returns false and leaves out untouched, which
// sends the PE back to its capability flags.
class KnowsOneDevice : public CDeviceCatalog
{
public:
    bool Describe(uint16_t vendor, uint16_t device, DeviceDescription& out) const override
    {
        if (vendor != 0x0038 || (device != 0x0376 && device != 0x0377))
        {
            return false;
        }
        // The second device's index file names bitmaps outside the bitmap folder.
        out =
            DeviceDescription{"Tsi578", CPEPrimitive::kSwitch, device == 0x0376 ? "tsi578" : "../../tsi578"};
        return true;
    }
};
} // namespace

TEST_F(DeviceTypeTest, SymbolAndBitmapsFromTheLibraryOrTheCapabilities)
{
    KnowsOneDevice catalog;
    // Declared after the catalog and so destroyed before it, which keeps the catalog alive for as
    // long as this guard exists.
    const CScopedSeam<const CDeviceCatalog> installed(SetDeviceCatalog, &catalog);
    struct Case
    {
        uint16_t vendor, device;
        bool sw, proc, mem, br;
        uint32_t flags;
        const char* symbol;
        const char* suffix;
    };
    // The special IDs win over the capabilities: 0xFFFE stays unknown although the switch flag is
    // set. The catalog comes next and gives 0x02 with no capability set; a bitmap name that leaves
    // the folder falls back to "sw-reg". The remaining rows use the capabilities: switch and
    // memory make 2 + 4 = 0x06, and processor with bridge makes 8 + 1 = 0x09 with the processor
    // choosing the symbol.
    const Case cases[] = {
        {0xFFFF, 0xFFFF, false, false, false, false, 0x20, "null-reg", "-kwn"},
        {0xFFFE, 0xFFFE, true, false, false, false, 0x10, "unkwn-reg", "-kwn"},
        {0x0038, 0x0376, false, false, false, false, 0x02, "tsi578", "-kwn"},
        {0x0038, 0x0377, false, false, false, false, 0x02, "sw-reg", "-kwn"},
        {0x0001, 0x0002, true, false, true, false, 0x06, "sw-mem", "-unkwn"},
        {0x0001, 0x0002, false, true, false, true, 0x09, "ep-reg", "-unkwn"},
        {0x0001, 0x0002, false, false, false, true, 0x01, "br-reg", "-unkwn"},
        {0x0001, 0x0002, false, false, true, false, 0x04, "mem-reg", "-unkwn"},
        {0x0001, 0x0002, false, false, false, false, 0x10, "unkwn-reg", "-unkwn"},
    };
    for (const Case& c : cases)
    {
        CPEPrimitive pe;
        pe.SetDeviceType(c.vendor, c.device, c.sw, c.proc, c.mem, c.br);
        EXPECT_EQ(pe.TypeFlags, c.flags) << c.symbol;
        EXPECT_EQ(pe.Symbol, c.symbol);
        // The file name is built from symbol, suffix and selection state, for example
        // "tsi578-kwn-lrg-nosel.bmp".
        EXPECT_EQ(pe.UnselectedBitmapPath, BitmapFolder() + c.symbol + c.suffix + "-lrg-nosel.bmp");
        EXPECT_EQ(pe.SelectedBitmapPath, BitmapFolder() + c.symbol + c.suffix + "-lrg-sel.bmp");
    }
}

class NetworkModelTest : public MapTest
{
};

TEST_F(NetworkModelTest, ResetLeavesOneExpandedViewOnTheActiveMap)
{
    CNetworkModel model;
    // Each value that Reset must restore is first moved away from its initial state, otherwise the
    // checks below could pass without Reset doing anything.
    AddPE(model.ActivePEs, CPEPrimitive::kProcessor, 1, 1);
    model.Views.Add(std::make_unique<CMapView>());
    model.ShowingTemplate = true;
    model.SetPathName("/tmp/x.twm");
    model.Modified = true;
    model.Reset();
    ASSERT_EQ(model.Views.GetCount(), 1);
    EXPECT_EQ(model.Views.ElementAt(0)->ViewName, "Expanded View");
    EXPECT_EQ(model.CurrentViewID, CMapView::kExpandedView);
    EXPECT_FALSE(model.ShowingTemplate);
    EXPECT_EQ(model.ActivePEs.GetCount(), 0);
    EXPECT_TRUE(model.GetPathName().empty());
    EXPECT_FALSE(model.Modified);
}

TEST_F(NetworkModelTest, CopyIsDeepAndCaptureFillsTheTemplate)
{
    CNetworkModel model;
    AddPE(model.ActivePEs, CPEPrimitive::kProcessor, 1, 1);
    AddPE(model.ActivePEs, CPEPrimitive::kSwitch, 0xFF, 4);
    Connect(model.ActiveConnections, 0, 0, 1, 2);
    DrawActiveMap(model);
    model.CaptureActiveMapAsTemplate();
    EXPECT_EQ(model.TemplatePEs.GetCount(), 2);
    EXPECT_EQ(model.FindView(-1)->Template.Nodes.GetCount(), 2);
    // Edges refer to nodes by unique ID, so new IDs in the template would leave its edges without
    // ends.
    EXPECT_EQ(model.FindView(-1)->Template.Nodes.ElementAt(0)->UniqueID,
              model.FindView(-1)->Active.Nodes.ElementAt(0)->UniqueID)
        << "copies keep their unique IDs, so copied edges still find their nodes";

    CNetworkModel copy(model);
    copy.ActivePEs.GetAt(0)->ShortDestID = 9;
    copy.FindView(-1)->Active.Nodes.ElementAt(0)->SetPosition(500, 500);
    EXPECT_EQ(model.ActivePEs.GetAt(0)->ShortDestID, 1);
    // DrawActiveMap placed PE 0 at 100 + 100 * 0 = 100; moving the copy's node to 500 must not
    // reach it.
    EXPECT_EQ(model.FindView(-1)->Active.Nodes.ElementAt(0)->X, 100);
    model = model;
    EXPECT_EQ(model.ActivePEs.GetCount(), 2);
}

TEST_F(NetworkModelTest, NewViewsTakeTheDefaultMapSize)
{
    // The default is read when the view is constructed, so it is restored right after that: the
    // view keeps 800, and later tests find 640 again. The height is untouched and stays at 480.
    MapDefaults::Get().MapWidth = 800;
    CMapView view;
    MapDefaults::Get().MapWidth = 640;
    EXPECT_EQ(view.Active.Width, 800);
    EXPECT_EQ(view.Template.Height, 480);
}

TEST(MulticastInfo, MasksHoldEachIDAndPortOnce)
{
    CMulticastInfo info;
    // AddMask takes the mask's ID, here 7, and returns its index. The calls below expect the
    // index, whereas FindMask and GetFirstMask deal in the ID.
    const int mask = info.AddMask(7);
    EXPECT_TRUE(info.AddMaskDestID(mask, 0x80));
    // Adding an ID that is already there reports success but stores nothing, so the count below is
    // 1.
    EXPECT_TRUE(info.AddMaskDestID(mask, 0x80));
    EXPECT_TRUE(info.AddMaskPort(mask, 3));
    EXPECT_FALSE(info.AddMaskPort(5, 3));
    EXPECT_EQ(info.GetMaskDestIDCount(mask), 1);
    EXPECT_EQ(info.GetMaskPortCount(9), -1);
    EXPECT_EQ(info.FindMask(7), mask);
    EXPECT_EQ(info.GetFirstMaskDestID(mask), 0x80);
    EXPECT_EQ(info.GetNextMaskDestID(mask), -1);
    EXPECT_TRUE(info.AddMaskPort(mask, 9));
    // The First call starts a walk and the Next calls continue it until -1 marks the end, here 3,
    // then 9, then -1.
    EXPECT_EQ(info.GetFirstMaskPort(mask), 3);
    EXPECT_EQ(info.GetNextMaskPort(mask), 9);
    EXPECT_EQ(info.GetNextMaskPort(mask), -1);
    EXPECT_EQ(info.GetNextMaskPort(5), -1) << "a bad index";
    EXPECT_EQ(info.GetFirstMask(), 7);
    EXPECT_EQ(info.GetNextMask(), -1);
    CMulticastInfo copy = info;
    EXPECT_TRUE(copy == info);
    // The mask is removed from the original after the copy was made, so the copy must still have
    // its own.
    EXPECT_TRUE(info.RemoveMask(mask));
    EXPECT_EQ(copy.GetMaskCount(), 1) << "a deep copy";
}
