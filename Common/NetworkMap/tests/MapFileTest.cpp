#include "DrawPE.h"
#include "DrawPEConn.h"
#include "MapTestSupport.h"
#include "ModelCompare.h"
#include "NetworkMap.h"
#include "SettingsStore.h"
#include "UniqueIDGenerator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <sys/resource.h>

namespace
{
// The version attribute names this build; golden files are compared without it.
std::string WithoutProgramVersion(const std::string& text)
{
    return std::regex_replace(text, std::regex("TarnwickVersion=\"[^\"]*\""), "TarnwickVersion=\"\"");
}
} // namespace

class MapFileTest : public MapTest
{
protected:
    bool Open(const std::string& fixture) { return model.OpenFile(FixturePath(fixture)); }
    bool ReadText(const std::string& text) { return CNetworkMap().ReadText(model, text); }

    CNetworkModel model;
};

TEST_F(MapFileTest, FullDocumentReadsIntoTheModel)
{
    ASSERT_TRUE(Open("full-1.7.twm")) << m_prompt.LastText();
    EXPECT_TRUE(m_prompt.Texts().empty());
    EXPECT_EQ(GetDefaultDestIDSize(), 16u) << "TransportType Large";
    EXPECT_EQ(model.GetFileName(), "full-1.7.twm");
    ASSERT_EQ(model.ActivePEs.GetCount(), 5);
    const CPEPrimitive& host = *model.ActivePEs.GetAt(0);
    EXPECT_TRUE(host.UseLongIDs);
    EXPECT_EQ(host.GetDestID(), 4097);
    EXPECT_EQ(host.VDID_NumShortIDs, 2);
    EXPECT_EQ(host.VDID_LongIDs[0], 4660);
    EXPECT_EQ(host.ShortMCastDestID[0], 0x80000080u);
    EXPECT_EQ(host.LongMCastDestID[1], 0x80001000u);
    EXPECT_EQ(host.Comment, "Lab host <A> & \"B\" 'C'\r\nsecond line");
    EXPECT_EQ(host.TypeFlags, CPEPrimitive::kProcessor | CPEPrimitive::kBridge);
    EXPECT_TRUE(host.IsProbeHost);
    EXPECT_EQ(host.ConnectionType, CPEPrimitive::kEthernetUDP);
    EXPECT_EQ(host.ServerAddress, 0x7F000001u);
    EXPECT_EQ(host.Ports[0], (PortInfo{4, 4, 0, 1, true, PortInfo::kSerial, 3125}));
    ASSERT_EQ(host.RegisterValues.GetCount(), 2);
    EXPECT_EQ(host.RegisterValues.FindByOffset(0x60)->Value, 16u) << "register values are hexadecimal";
    EXPECT_EQ(host.RegisterValues.FindByAddress(0x80000000, 0x123456789AB)->Value, 0xDEADBEEFu);
    EXPECT_TRUE(host.RegisterValues.ElementAt(0)->Modified);
    EXPECT_EQ(host.UnselectedBitmapPath, BitmapFolder() + "ep-reg-unkwn-lrg-nosel.bmp");

    const CPEPrimitive& sw = *model.ActivePEs.GetAt(1);
    EXPECT_TRUE(sw.HasPerPortRoutingTables);
    EXPECT_EQ(sw.GetDefaultPort(), 3);
    EXPECT_EQ(sw.Multicast.MaxAssociationsPerMask, 8);
    EXPECT_EQ(sw.Multicast.GetMask(0)->DestIDs, (std::vector<int32_t>{128, 129}));
    EXPECT_EQ(sw.Ports[2].PortType, PortInfo::kParallel);
    const CRoutingTable& table = *sw.GetRoutingTable(0);
    ASSERT_EQ(table.GetRouteCount(), 4);
    EXPECT_EQ(*table.EntryAt(2), (CRouteEntry{128, 3, CRouteEntry::kMulticastRoute, 0}));
    EXPECT_EQ(*table.EntryAt(3), (CRouteEntry{255, 0, CRouteEntry::kSpecialRoute, 2}));
    EXPECT_TRUE(table.IsModified());
    EXPECT_EQ(sw.GetRoutingTable(2)->GetRouteCount(), 0) << "an empty table is still a table";

    EXPECT_TRUE(model.ActivePEs.GetAt(2)->IsDeleted());
    EXPECT_EQ(model.ActivePEs.GetAt(3)->GetID(), 3) << "IDs stay the file positions";
    EXPECT_EQ(model.ActiveConnections.GetAt(1)->PE2Type, CPEPrimitive::kMemory);
    EXPECT_EQ(model.ActiveConnections.GetAt(1)->Status, CConnectionPrimitive::kIntermittent);
    EXPECT_TRUE(model.ActiveConnections.GetAt(2)->IsDeleted());

    ASSERT_EQ(model.Views.GetCount(), 3);
    const CMapView& grouped = *model.FindView(CMapView::kGroupedView);
    EXPECT_EQ(grouped.Active.Nodes.FindByUniqueID(1700000020)->Label.Text, "Core & host");
    EXPECT_EQ(grouped.Active.Nodes.FindByUniqueID(1900000000)->Label.Text, "To PE 5");
    EXPECT_EQ(grouped.Active.Nodes.FindByUniqueID(1700000001)->BelongsToGroup, 1700000020);
    EXPECT_EQ(model.FindView(-1)->Active.Edges.FindByUniqueID(1700000014)->PathStyle, CDrawEdge::kLoopback);
    EXPECT_EQ(model.FindView(3)->ViewName, "Template only");
    EXPECT_EQ(model.FindView(3)->Template.Nodes.GetCount(), 1);
    EXPECT_EQ(model.FindView(-1)->Template.Width, 320);
    EXPECT_EQ(model.TemplatePEs.GetCount(), 2);

    ASSERT_EQ(model.WatchList.GetCount(), 2);
    const CWatchItem& watch = *model.WatchList.GetAt(0);
    EXPECT_EQ(watch.ConditionType, 2);
    EXPECT_EQ(watch.Param1, 0x80000000u);
    EXPECT_EQ(watch.ActionType, CWatchItem::kActionHighlightPE);
    EXPECT_FALSE(watch.Enabled);
    ASSERT_EQ(model.EventScripts.GetCount(), 1);
    EXPECT_FALSE(model.EventScripts.ElementAt(0)->Enabled) << "a map's event scripts wait for the user";
    EXPECT_EQ(model.MenuScripts.ElementAt(0)->Language, "VBScript");
    EXPECT_EQ(model.CurrentViewID, CMapView::kExpandedView);
    EXPECT_FALSE(model.ShowingTemplate);
    EXPECT_GT(CUniqueIDGenerator::Next(), 1900000000) << "new objects never reuse an ID of the map";
}

TEST_F(MapFileTest, FullDocumentRoundTrips)
{
    ASSERT_TRUE(Open("full-1.7.twm"));
    const std::string path = TempPath("copy.twm");
    ASSERT_TRUE(model.SaveAs(path));
    CNetworkModel again;
    ASSERT_TRUE(again.OpenFile(path)) << m_prompt.LastText();
    ExpectSameModel(model, again);
    EXPECT_EQ(again.GetPathName(), path);
}

TEST_F(MapFileTest, WriterMatchesTheGoldenFile)
{
    SetDefaultDestIDSize(8);
    CPEPrimitive& host = AddPE(model.ActivePEs, CPEPrimitive::kProcessor, 0, 1);
    host.UniqueID = "H";
    host.DeviceID = 1;
    host.VendorID = 13;
    host.UsesDestID = true;
    host.CommonName = "Host & <probe>";
    host.IsProbeHost = true;
    host.ConnectionType = CPEPrimitive::kJTAG;
    host.ServerAddress = 0xFFFFFFFE;
    host.Ports[0] = PortInfo{0xFF, 4, 0xFF, 0xFF, false, PortInfo::kSerial, 2500};
    CPEPrimitive& sw = AddPE(model.ActivePEs, CPEPrimitive::kSwitch, 0xFF, 2);
    sw.DeviceID = 886;
    sw.VendorID = 56;
    sw.GetOrCreateRoutingTable(0)->SetRoute(0, 0, CRouteEntry::kPortRoute, 0, false);
    sw.RegisterValues.AddOffsetValue(0x6C, 0xAB, false);
    sw.SetDefaultPort(1);
    Connect(model.ActiveConnections, 0, 0, 1, 1);
    DrawActiveMap(model);
    auto item = std::make_unique<CWatchItem>();
    item->PEID = 1;
    item->Param2 = 0xFFFFFFFF;
    model.WatchList.Add(std::move(item));
    const std::string written = CNetworkMap::Format(model);
    const std::string golden = ReadBytes(FixturePath("golden-small.twm"));
    std::string expected = golden;
    for (const auto& node : model.FindView(-1)->Active.Nodes)
    {
        // The drawing's unique IDs come from the clock; the golden file holds them as U0, U1, ...
        const std::string mark = "U" + std::to_string(model.FindView(-1)->Active.Nodes.IndexOf(node.get()));
        expected = std::regex_replace(expected, std::regex(mark + "\\b"), std::to_string(node->UniqueID));
    }
    expected = std::regex_replace(expected, std::regex("E0\\b"),
                                  std::to_string(model.FindView(-1)->Active.Edges.ElementAt(0)->UniqueID));
    EXPECT_EQ(WithoutProgramVersion(written), WithoutProgramVersion(expected));
}

TEST_F(MapFileTest, LegacyFilesReadIntoTheExpectedModel)
{
    struct Case
    {
        const char* file;
        void (*check)(const CNetworkModel&);
    };
    const Case cases[] = {
        {"legacy-1.0.twm",
         [](const CNetworkModel& m)
         {
             const CPEPrimitive& host = *m.ActivePEs.GetAt(0);
             EXPECT_EQ(host.TypeFlags, CPEPrimitive::kProcessor) << "EndPoint";
             EXPECT_TRUE(host.IsProbeHost);
             EXPECT_EQ(host.ConnectionType, CPEPrimitive::kJTAG);
             EXPECT_EQ(host.ShortDestID, 0) << "the old name DestID";
             EXPECT_TRUE(host.UsesDestID) << "default for a processor";
             EXPECT_EQ(m.ActivePEs.GetAt(1)->TypeFlags, CPEPrimitive::kSwitch);
             EXPECT_FALSE(m.ActivePEs.GetAt(1)->UsesDestID);
             EXPECT_EQ(m.ActiveConnections.GetAt(0)->Status, CConnectionPrimitive::kUp);
             ASSERT_EQ(m.Views.GetCount(), 1);
             const CMapView& view = *m.Views.ElementAt(0);
             EXPECT_EQ(view.ViewName, "Expanded View");
             EXPECT_EQ(view.ViewID, CMapView::kExpandedView);
             EXPECT_EQ(view.Active.Width, 640);
             EXPECT_EQ(view.Active.Nodes.FindByPrimitive(0)->X, 100) << "snapped to the grid";
             const CDrawEdge& edge = *view.Active.Edges.ElementAt(0);
             EXPECT_EQ(edge.StartNodeUniqueID, view.Active.Nodes.FindByPrimitive(0)->UniqueID);
             EXPECT_EQ(edge.EndNodeUniqueID, view.Active.Nodes.FindByPrimitive(1)->UniqueID);
             EXPECT_EQ(edge.Colour, 0xFF50B450u) << "styled from its connection";
         }},
        {"legacy-1.1.twm",
         [](const CNetworkModel& m)
         {
             const CPEPrimitive& host = *m.ActivePEs.GetAt(0);
             EXPECT_EQ(host.ConnectionType, CPEPrimitive::kRS232);
             EXPECT_EQ(host.ShortDestID, 5);
             EXPECT_EQ(host.TypeFlags, CPEPrimitive::kProcessor | CPEPrimitive::kBridge);
             EXPECT_EQ(host.Comment, "Caf\xC3\xA9 bench") << "8-bit text of old files";
             EXPECT_EQ(m.ActivePEs.GetAt(1)->TypeFlags, CPEPrimitive::kMemory | CPEPrimitive::kSwitch);
             EXPECT_EQ(m.Views.ElementAt(0)->Active.Width, 1024);
             EXPECT_EQ(m.Views.ElementAt(0)->Active.Edges.ElementAt(0)->DashStyle, CDrawEdge::kDashed);
         }},
        {"legacy-1.2.twm",
         [](const CNetworkModel& m)
         {
             const CPEPrimitive& host = *m.ActivePEs.GetAt(0);
             EXPECT_EQ(host.ConnectionType, CPEPrimitive::kEthernetTCP);
             EXPECT_EQ(host.ServerAddress, 0x0A000005u) << "a.b.c.d is a << 24 | ... | d";
             const CPEPrimitive& sw = *m.ActivePEs.GetAt(1);
             EXPECT_TRUE(sw.HasPerPortRoutingTables) << "default for device 0578h of vendor 000Dh";
             EXPECT_EQ(sw.GetRoutingTable(0)->EntryAt(1)->Type, CRouteEntry::kMulticastRoute) << "Type 1";
             EXPECT_EQ(m.Views.ElementAt(0)->Active.Edges.ElementAt(0)->PathStyle, CDrawEdge::kCurve)
                 << "no style and bend points";
         }},
        {"legacy-1.3.twm",
         [](const CNetworkModel& m)
         {
             EXPECT_EQ(m.ActivePEs.GetAt(0)->ConnectionType, CPEPrimitive::kJTAG);
             EXPECT_EQ(m.ActivePEs.GetAt(0)->ServerAddress, 0xFFFFFFFEu);
             ASSERT_EQ(m.WatchList.GetCount(), 1);
             EXPECT_EQ(m.WatchList.GetAt(0)->ActionType, CWatchItem::kActionBeep);
         }},
        {"legacy-1.4.twm",
         [](const CNetworkModel& m)
         {
             EXPECT_FALSE(m.ActivePEs.GetAt(0)->IsProbeHost);
             ASSERT_EQ(m.ActivePEs.GetCount(), 3);
             EXPECT_TRUE(m.ActivePEs.GetAt(1)->IsDeleted());
             EXPECT_EQ(m.ActiveConnections.GetAt(1)->PE2Type, CPEPrimitive::kMemory)
                 << "bound to PE 2, not PE 1";
             const CMapView& view = *m.Views.ElementAt(0);
             EXPECT_EQ(view.Active.Nodes.GetCount(), 2) << "no node for the deleted PE";
             EXPECT_EQ(view.Active.Edges.ElementAt(0)->AssociatedPrimitive, 1);
         }},
        {"legacy-1.5.twm",
         [](const CNetworkModel& m)
         {
             EXPECT_EQ(m.ActivePEs.GetAt(0)->VDID_NumShortIDs, 0) << "1.5 had no secondary IDs";
             EXPECT_EQ(m.TemplatePEs.GetCount(), 2);
             EXPECT_EQ(m.TemplateConnections.GetAt(0)->PE2Port, 3);
             const CMapView& view = *m.Views.ElementAt(0);
             EXPECT_EQ(view.Active.Width, 700);
             EXPECT_EQ(view.Template.Width, 300);
             EXPECT_EQ(view.Template.Nodes.GetCount(), 2);
             EXPECT_EQ(view.Template.Edges.GetCount(), 1);
         }},
        {"legacy-1.6.twm",
         [](const CNetworkModel& m)
         {
             const CPEPrimitive& host = *m.ActivePEs.GetAt(0);
             EXPECT_TRUE(host.UseLongIDs);
             EXPECT_EQ(host.GetDestID(), 256);
             EXPECT_EQ(host.VDID_NumLongIDs, 2);
             EXPECT_EQ(host.VDID_LongIDs[1], 4097);
             EXPECT_EQ(host.ConnectionType, CPEPrimitive::kTsi721Driver);
             EXPECT_EQ(host.ServerAddress, 0xC0A80102u);
             EXPECT_EQ(host.UniqueID, "host");
             EXPECT_EQ(m.Views.ElementAt(0)->Active.Edges.ElementAt(0)->GetPathPoints().size(), 3u);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        SetDefaultDestIDSize(16);
        m_prompt.Clear();
        ASSERT_TRUE(Open(c.file)) << m_prompt.LastText();
        EXPECT_EQ(GetDefaultDestIDSize(), std::string(c.file) == "legacy-1.6.twm" ? 16u : 8u);
        EXPECT_EQ(model.CurrentViewID, CMapView::kExpandedView);
        c.check(model);
    }
}

namespace
{
// A small valid 1.7 document; each failure case breaks one piece of it.
const std::string kValid = R"(<?xml version="1.0" encoding="utf-8" ?>
<TarnwickMap Version="1.7">
<NetworkInfo><TransportType>Large</TransportType></NetworkInfo>
<ActiveMap><PEList>
<PE><DeviceID>1</DeviceID><ManufID>13</ManufID><Type>P</Type><Symbol>ep-reg</Symbol><NumLocalPorts>1</NumLocalPorts></PE>
<PE><DeviceID>2</DeviceID><ManufID>13</ManufID><Type>S</Type><Symbol>sw-reg</Symbol><NumLocalPorts>4</NumLocalPorts></PE>
</PEList>
<ConnectionList><Connection><PE1 Port="0">0</PE1><PE2 Port="1">1</PE2><Status>Up</Status></Connection></ConnectionList>
<ViewList><View><ViewWidth>640</ViewWidth><ViewHeight>480</ViewHeight><ViewName>Expanded View</ViewName><ViewDesc></ViewDesc><ViewID>-1</ViewID>
<NodeList><Node><UniqueID>11</UniqueID><Type>PE</Type><Visible>Yes</Visible><AssociatedNetworkPrimitive>0</AssociatedNetworkPrimitive><XPos>10</XPos><YPos>10</YPos></Node></NodeList>
<EdgeList><Edge><UniqueID>12</UniqueID><StartNodeType>PE</StartNodeType><StartNodeUniqueID>11</StartNodeUniqueID><EndNodeType>PE</EndNodeType><EndNodeUniqueID>11</EndNodeUniqueID><EdgeType>PEConn</EdgeType><Visible>Yes</Visible><AssociatedNetworkPrimitive>0</AssociatedNetworkPrimitive><PathPoints Style="Straight"><Point X="1" Y="2"/><Point X="3" Y="4"/></PathPoints></Edge></EdgeList>
</View></ViewList></ActiveMap>
<WatchList><WatchItem><Type>Change</Type><PEID>0</PEID><DestID>1</DestID><RegName>R</RegName><RegOffset>96</RegOffset><BFName>F</BFName><NumBits>8</NumBits><LSB>7</LSB><MSB>0</MSB><OldValue>0</OldValue><NewValue>0</NewValue><Param1>0</Param1><Param2>0</Param2><Log>None</Log><UpdatePeriod>5</UpdatePeriod><Action>None</Action></WatchItem></WatchList>
</TarnwickMap>
)";

std::string Replaced(const std::string& from, const std::string& to, bool all = false)
{
    if (all)
    {
        return std::regex_replace(kValid, std::regex(from), to);
    }
    const size_t at = kValid.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    std::string text = kValid;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}
} // namespace

TEST_F(MapFileTest, FailureTexts)
{
    ASSERT_TRUE(ReadText(kValid)) << m_prompt.LastText();
    struct Case
    {
        std::string from, to, message;
        bool all = false;
    };
    const Case cases[] = {
        {"<TarnwickMap Version=\"1.7\">", "<TarnwickMap Version=\"1.7\"", "Error parsing file"},
        {"<TarnwickMap Version=\"1.7\">", "<TarnwickMap>",
         "Invalid file format.  Bad or missing version identifier."},
        {"TarnwickMap", "OtherMap", "Invalid file format.  Bad or missing version identifier.", true},
        {"Version=\"1.7\"", "Version=\"1\"", "Invalid file format. Bad version identifier."},
        {"Version=\"1.7\"", "Version=\"1.8\"", "Invalid file format. Unknown version."},
        {"Version=\"1.7\"", "Version=\"2.0\"", "Invalid file format. Unknown version."},
        {"ActiveMap", "OtherMap", "Bad ActiveMap", true},
        {"<DeviceID>1</DeviceID>", "", "Bad DeviceID"},
        {"<DeviceID>1</DeviceID>", "<DeviceID>70000</DeviceID>", "Bad DeviceID"},
        {"<ManufID>13</ManufID>", "<ManufID>x</ManufID>", "Bad ManufID"},
        {"<Type>P</Type>", "", "Bad Type"},
        {"<Type>P</Type>", "<Type>PQ</Type>", "Bad Type"},
        {"<Symbol>ep-reg</Symbol>", "", "Bad Symbol"},
        {"<NumLocalPorts>1</NumLocalPorts>", "<NumLocalPorts>-1</NumLocalPorts>", "Bad NumLocalPorts"},
        {"<PE1 Port=\"0\">0</PE1>", "", "Bad PE1"},
        {"<PE1 Port=\"0\">0</PE1>", "<PE1 Port=\"0\">zero</PE1>", "Bad PE1 ID"},
        {"<PE2 Port=\"1\">1</PE2>", "", "Bad PE2"},
        {"<PE2 Port=\"1\">1</PE2>", "<PE2 Port=\"1\"></PE2>", "Bad PE2 ID"},
        {"<PE2 Port=\"1\">1</PE2>", "<PE2 Port=\"3x\">1</PE2>", "Bad Port attribute"},
        {"<PE2 Port=\"1\">1</PE2>", "<PE2 Port=\"1\">2</PE2>",
         "File is corrupt. Connection to non-existent PE found."},
        {"<Status>Up</Status>", "", "Bad Status"},
        {"<ViewID>-1</ViewID>", "", "Bad ViewID"},
        {"<ViewWidth>640</ViewWidth>", "", "Bad ViewWidth"},
        {"<ViewHeight>480</ViewHeight>", "", "Bad ViewHeight"},
        {"<Type>PE</Type>", "<Type>Box</Type>", "Bad Node Type"},
        {"<EdgeType>PEConn</EdgeType>", "<EdgeType>Wire</EdgeType>", "Bad EdgeType"},
        {"<Point X=\"1\" Y=\"2\"/>", "<Point Y=\"2\"/>", "Bad X Point"},
        {"<Point X=\"1\" Y=\"2\"/>", "<Point X=\"1\"/>", "Bad Y Point"},
        {"<Point X=\"1\" Y=\"2\"/><Point X=\"3\" Y=\"4\"/>", "", "No points"},
        {"<PathPoints Style=\"Straight\">", "<Path Style=\"Straight\">", "Error parsing file"},
        {"<PathPoints Style=\"Straight\"><Point X=\"1\" Y=\"2\"/><Point X=\"3\" Y=\"4\"/></PathPoints>", "",
         "Bad PathPoints"},
        {"<Type>Change</Type>", "", "Bad WatchItem Type"},
        {"<Type>Change</Type>", "<Type>Sometimes</Type>", "Invalid Watch Item Type: Sometimes"},
        {"<Log>None</Log>", "", "Bad WatchItem Log"},
        {"<Log>None</Log>", "<Log>Some</Log>", "Invalid Watch Item Log: Some"},
        {"<Action>None</Action>", "", "Bad WatchItem Action"},
        {"<Action>None</Action>", "<Action>Highlight PE</Action>", "Invalid Watch Item Action: Highlight PE"},
        {"<PEID>0</PEID>", "", "Invalid Watch Item PEID"},
        {"<DestID>1</DestID>", "<DestID>65536</DestID>", "Invalid Watch Item DestID"},
        {"<RegName>R</RegName>", "", "Invalid Watch Item RegisterName"},
        {"<RegOffset>96</RegOffset>", "", "Invalid Watch Item RegisterOffset"},
        {"<BFName>F</BFName>", "", "Invalid Watch Item BitFieldName"},
        {"<Param2>0</Param2>", "", "Invalid Watch Item Param2"},
        {"<UpdatePeriod>5</UpdatePeriod>", "", "Invalid Watch Item UpdatePeriod"},
    };
    for (const Case& c : cases)
    {
        SetDefaultDestIDSize(8);
        m_prompt.Clear();
        EXPECT_FALSE(ReadText(Replaced(c.from, c.to, c.all))) << c.message;
        EXPECT_EQ(m_prompt.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(model.ActivePEs.GetCount(), 0) << "nothing of a failed read survives";
        EXPECT_EQ(model.Views.GetCount(), 1);
        EXPECT_EQ(GetDefaultDestIDSize(), 8u) << "a failed read leaves the ID size as it was";
    }
}

// A number that does not fit its field is refused as a missing required one is, never read as if absent;
// a character XML cannot hold makes the file ill-formed, as a conforming parser finds it.
TEST_F(MapFileTest, NumbersBeyondTheirFieldAndControlCharactersAreRefused)
{
    const std::string at = "<Symbol>sw-reg</Symbol><NumLocalPorts>4</NumLocalPorts>";
    const std::string port = "<PortInfoList><PortInfo><Type>Serial</Type>";
    const std::string route = "<RoutingTable Port=\"0\"><Route DestID=\"";
    struct Case
    {
        std::string added, message;
    };
    const Case cases[] = {
        {"<ShortDestID>65536</ShortDestID>", "Bad ShortDestID"},
        {"<DestID>-1</DestID>", "Bad DestID"},
        {"<OrigShortDestID>0x10</OrigShortDestID>", "Bad OrigShortDestID"},
        {"<LongDestID>65536</LongDestID>", "Bad LongDestID"},
        {"<LongDestID>5</LongDestID><OrigLongDestID>70000</OrigLongDestID>", "Bad OrigLongDestID"},
        {"<VDID_Caps>65536</VDID_Caps>", "Bad VDID_Caps"},
        {"<VDID_NumSecondaryIDs>-1</VDID_NumSecondaryIDs>", "Bad VDID_NumSecondaryIDs"},
        {"<VDID_Impl>1e3</VDID_Impl>", "Bad VDID_Impl"},
        {"<VDID_NumShortIDs>70000</VDID_NumShortIDs>", "Bad VDID_NumShortIDs"},
        {"<VDID_NumShortIDs>1</VDID_NumShortIDs><VDID_ShortID_0>65536</VDID_ShortID_0>",
         "Bad VDID_ShortID_0"},
        {"<LongDestID>5</LongDestID><VDID_NumLongIDs>1</VDID_NumLongIDs><VDID_LongID_0>x</VDID_LongID_0>",
         "Bad VDID_LongID_0"},
        {"<ShortMCastDestID ID=\"65536\" Index=\"0\"/>", "Bad ShortMCastDestID"},
        {"<MulticastCaps><MaxMasks>2147483648</MaxMasks></MulticastCaps>", "Bad MaxMasks"},
        {"<MulticastMasks><Mask><MaskID>x</MaskID></Mask></MulticastMasks>", "Bad MaskID"},
        {port + "<InitialWidth>256</InitialWidth></PortInfo></PortInfoList>", "Bad InitialWidth"},
        {port + "<Speed Units=\"MHz\">4294967296</Speed></PortInfo></PortInfoList>", "Bad Speed"},
        {"<DefaultPort>256</DefaultPort>", "Bad DefaultPort"},
        {route + "65536\" Port=\"1\" Type=\"Port\"/></RoutingTable>", "Bad DestID"},
        {route + "5\" Port=\"256\" Type=\"Port\"/></RoutingTable>", "Bad Port"},
        {route + "5\" Port=\"1\" Type=\"Special\" SpecialType=\"x\"/></RoutingTable>", "Bad SpecialType"},
        {"<ConnectionType>EthernetTCP</ConnectionType><TarnwickServerAddress>1ffffffff</"
         "TarnwickServerAddress>",
         "Bad TarnwickServerAddress"},
        {"<Comment>a\x01z</Comment>", "Error parsing file"},
        {"<Comment>a&#1;z</Comment>", "Error parsing file"},
        {"<Comment>a&#x1F;z</Comment>", "Error parsing file"},
        {"<Comment>a&#0;z</Comment>", "Error parsing file"},
        {"<Comment>a&#x00;&#1;z</Comment>", "Error parsing file"},
        {"<Route DestID=\"&#x1B;\"/>", "Error parsing file"},
    };
    for (const Case& c : cases)
    {
        m_prompt.Clear();
        EXPECT_FALSE(ReadText(Replaced(at, at + c.added))) << c.added;
        EXPECT_EQ(m_prompt.Texts(), std::vector<std::string>{c.message}) << c.added;
    }

    // The largest values fit; a tab as a reference is a character XML holds; an element's text is that of
    // its descendants too.
    const std::string fits = "<ShortDestID>65535</ShortDestID><VDID_NumShortIDs>1</VDID_NumShortIDs>"
                             "<VDID_ShortID_0>65535</VDID_ShortID_0><Comment>a&#9;b<i>c</i>d</Comment>"
                             "<ShortMCastDestID ID=\"65535\" Index=\"1\"/>" +
                             route + "65535\" Port=\"255\" Type=\"Port\"/></RoutingTable>";
    m_prompt.Clear();
    ASSERT_TRUE(ReadText(Replaced(at, at + fits))) << m_prompt.LastText();
    const CPEPrimitive& sw = *model.ActivePEs.GetAt(1);
    EXPECT_EQ(sw.ShortDestID, 0xFFFF);
    EXPECT_EQ(sw.VDID_NumShortIDs, 1);
    EXPECT_EQ(sw.VDID_ShortIDs[0], 0xFFFF);
    EXPECT_EQ(sw.ShortMCastDestID[1], 0x8000FFFFu);
    EXPECT_EQ(sw.Comment, "a\tbcd");
    ASSERT_NE(sw.GetRoutingTable(0), nullptr);
    EXPECT_EQ(sw.GetRoutingTable(0)->GetRouteCount(), 1);
}

TEST_F(MapFileTest, FileLevelFailures)
{
    EXPECT_FALSE(model.OpenFile(TempPath("none.twm")));
    EXPECT_EQ(m_prompt.LastText(), "Open failed.  File not found.");
    EXPECT_TRUE(model.GetPathName().empty());
    EXPECT_FALSE(model.OpenFile(m_folder.string()));
    EXPECT_EQ(m_prompt.LastText(), "Unable to open file.");
    // A FIFO is not waited on; a file far larger than any map is not read into memory (it is sparse).
    ASSERT_EQ(mkfifo(TempPath("fifo.twm").c_str(), 0600), 0);
    EXPECT_FALSE(model.OpenFile(TempPath("fifo.twm")));
    EXPECT_EQ(m_prompt.LastText(), "Unable to open file.");
    std::ofstream(TempPath("huge.twm")) << "<";
    std::filesystem::resize_file(TempPath("huge.twm"), (uintmax_t(512) << 20) + 1);
    EXPECT_FALSE(model.OpenFile(TempPath("huge.twm")));
    EXPECT_EQ(m_prompt.LastText(), "Unable to allocate memory for register file.");
    std::ofstream(TempPath("legacy.twm"))
        << "<?xml version=\"1.0\"?><TarnwickMap Version=\"1.3\"><PEList/></TarnwickMap>";
    EXPECT_FALSE(model.OpenFile(TempPath("legacy.twm")));
    EXPECT_EQ(m_prompt.LastText(), "Invalid map info");
}

TEST_F(MapFileTest, ByteOrderMarkAndVersionForms)
{
    EXPECT_TRUE(ReadText("\xEF\xBB\xBF" + kValid)) << m_prompt.LastText();
    EXPECT_TRUE(ReadText(Replaced("Version=\"1.7\"", "Version=\"1.7.1\"")))
        << "%d.%d takes the first two numbers";
    SetDefaultDestIDSize(16);
    const std::string small = Replaced("<NetworkInfo><TransportType>Large</TransportType></NetworkInfo>", "");
    EXPECT_TRUE(ReadText(small));
    EXPECT_EQ(GetDefaultDestIDSize(), 8u) << "no NetworkInfo: 8-bit IDs";
    EXPECT_FALSE(model.ActivePEs.GetAt(0)->UseLongIDs);
}

TEST_F(MapFileTest, DeletedObjectsKeepTheirPlaces)
{
    // PE 2 of 5 is deleted; a connection to PE 4, an edge of connection 2 and a watch item on PE 4
    // must all still bind to the objects they name.
    CNetworkModel built;
    for (int i = 0; i < 5; ++i)
    {
        AddPE(built.ActivePEs, i == 4 ? CPEPrimitive::kMemory : CPEPrimitive::kProcessor, uint16_t(i), 2);
    }
    built.ActivePEs.GetAt(2)->SetDeleted(true);
    Connect(built.ActiveConnections, 0, 0, 1, 0);
    Connect(built.ActiveConnections, 1, 1, 2, 0).SetDeleted(true);
    Connect(built.ActiveConnections, 3, 0, 4, 1);
    DrawActiveMap(built); // the deleted PE keeps its node, as discovery leaves it
    auto item = std::make_unique<CWatchItem>();
    item->PEID = 4;
    built.WatchList.Add(std::move(item));
    ASSERT_TRUE(built.SaveAs(TempPath("deleted.twm")));
    ASSERT_TRUE(model.OpenFile(TempPath("deleted.twm"))) << m_prompt.LastText();
    ASSERT_EQ(model.ActivePEs.GetCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(model.ActivePEs.GetAt(i)->GetID(), i);
    }
    EXPECT_TRUE(model.ActivePEs.GetAt(2)->IsDeleted());
    const CConnectionPrimitive& link = *model.ActiveConnections.GetAt(2);
    EXPECT_EQ(link.GetID(), 2);
    EXPECT_EQ(link.PE2, 4);
    EXPECT_EQ(link.PE2Type, CPEPrimitive::kMemory);
    const CDrawEdge* edge = model.CurrentEdges().FindByConnection(2);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->EndNodeUniqueID, model.CurrentNodes().FindByPrimitive(4)->UniqueID);
    EXPECT_FALSE(model.CurrentNodes().FindByPrimitive(2)->Visible) << "the deleted PE's node stays, hidden";
    EXPECT_EQ(model.WatchList.GetAt(0)->PEID, 4);
}

TEST_F(MapFileTest, WhatThisProgramSavesAlwaysOpens)
{
    CPEPrimitive& pe = AddPE(model.ActivePEs, 0, 1, 1); // no type bit at all
    pe.Comment = "line one\r\nline\ttwo\x01\x1F";       // CR LF, a tab, control characters
    pe.IsProbeHost = true;                              // a link kind the file has no word for
    pe.ConnectionType = 0;
    AddPE(model.ActivePEs, CPEPrimitive::kSwitch, 2, 4).NumLocalPorts = 400;
    Connect(model.ActiveConnections, 0, 0, 9, 0); // a PE the map does not have
    Connect(model.ActiveConnections, 0, 0, 1, 0);
    DrawActiveMap(model);
    model.CurrentEdges().Append(std::make_unique<CDrawPEConn>()); // an edge without a path
    auto item = std::make_unique<CWatchItem>();
    item->ConditionType = 12; // a condition with no word
    model.WatchList.Add(std::move(item));
    auto odd = std::make_unique<CWatchItem>();
    odd->Log = 7;
    odd->ActionType = -1;
    model.WatchList.Add(std::move(odd));
    ASSERT_TRUE(model.SaveAs(TempPath("odd.twm")));
    CNetworkModel again;
    ASSERT_TRUE(again.OpenFile(TempPath("odd.twm"))) << m_prompt.LastText();
    EXPECT_EQ(again.ActivePEs.GetAt(0)->Comment, "line one\r\nline\ttwo");
    EXPECT_EQ(again.ActivePEs.GetAt(0)->TypeFlags, CPEPrimitive::kUnknown);
    EXPECT_TRUE(again.ActivePEs.GetAt(0)->IsProbeHost);
    EXPECT_EQ(again.ActivePEs.GetAt(1)->NumLocalPorts, 256);
    EXPECT_TRUE(again.ActiveConnections.GetAt(0)->IsDeleted()) << "kept in its place, marked deleted";
    EXPECT_EQ(again.ActiveConnections.GetAt(1)->GetID(), 1);
    EXPECT_EQ(again.WatchList.GetCount(), 1);
    EXPECT_EQ(again.WatchList.GetAt(0)->Log, CWatchItem::kLogNone);
}

TEST_F(MapFileTest, OneEightBitTextLeavesTheOtherTextsAlone)
{
    // A name as some devices report it, in 8-bit text, beside ordinary UTF-8 text: the file must stay
    // UTF-8, or the reader takes all of it as 8-bit text.
    AddPE(model.ActivePEs, CPEPrimitive::kProcessor, 0, 1).CommonName = "Caf\xE9";
    AddPE(model.ActivePEs, CPEPrimitive::kProcessor, 1, 1).Comment = "na\xC3\xAFve";
    ASSERT_TRUE(model.SaveAs(TempPath("eight-bit.twm")));
    CNetworkModel again;
    ASSERT_TRUE(again.OpenFile(TempPath("eight-bit.twm"))) << m_prompt.LastText();
    EXPECT_EQ(again.ActivePEs.GetAt(0)->CommonName, "Caf\xC3\xA9");
    EXPECT_EQ(again.ActivePEs.GetAt(1)->Comment, "na\xC3\xAFve");
}

TEST_F(MapFileTest, ValuesFromTheFileAreChecked)
{
    const std::string text =
        Replaced("<Symbol>ep-reg</Symbol><NumLocalPorts>1</NumLocalPorts>",
                 "<Symbol>../../../etc/passwd</Symbol><NumLocalPorts>9999</NumLocalPorts>"
                 "<VDID_NumShortIDs>5</VDID_NumShortIDs><VDID_ShortID_0>1</VDID_ShortID_0>"
                 "<VDID_ShortID_1>2</VDID_ShortID_1><VDID_ShortID_2>3</VDID_ShortID_2>"
                 "<RoutingTable Port=\"256\"><Route DestID=\"1\" Port=\"1\"/></RoutingTable>"
                 "<RoutingTable Port=\"1\"><Route DestID=\"1\" Port=\"1\" Type=\"Special\"/><Route "
                 "DestID=\"2\" Port=\"2\" Type=\"2\" SpecialType=\"4\"/><Route Port=\"3\"/><Route "
                 "DestID=\"4\" Port=\"4\"/></RoutingTable>"
                 "<Registers><Register Offset=\"zz\">1</Register><Register "
                 "Offset=\"10\">nothex</Register><Register Offset=\"20\">0000000A</Register></Registers>");
    ASSERT_TRUE(ReadText(text)) << m_prompt.LastText();
    const CPEPrimitive& pe = *model.ActivePEs.GetAt(0);
    EXPECT_EQ(pe.Symbol, "unkwn-reg");
    EXPECT_EQ(pe.UnselectedBitmapPath.rfind(BitmapFolder(), 0), 0u);
    EXPECT_EQ(pe.NumLocalPorts, 256);
    EXPECT_EQ(pe.VDID_NumShortIDs, 2);
    EXPECT_EQ(pe.GetRoutingTable(1)->GetRouteCount(), 1)
        << "special without its type skipped; a route without DestID ends the table";
    EXPECT_EQ(pe.GetRoutingTable(1)->EntryAt(0)->SpecialType, 4);
    ASSERT_EQ(pe.RegisterValues.GetCount(), 1);
    EXPECT_EQ(pe.RegisterValues.FindByOffset(0x20)->Value, 10u);
    EXPECT_EQ(model.WatchList.GetAt(0)->PEID, 0);

    // Places at the ends of the number range: every length and midpoint of the drawing must still fit.
    ASSERT_TRUE(ReadText(Replaced("<Point X=\"1\" Y=\"2\"/><Point X=\"3\" Y=\"4\"/>",
                                  "<Point X=\"-2147483648\" Y=\"2147483647\"/><Point X=\"2147483647\" "
                                  "Y=\"-2147483648\"/><Point X=\"-2147483648\" Y=\"-2147483648\"/>")));
    CDrawEdge& far = *model.CurrentEdges().ElementAt(0);
    EXPECT_FALSE(far.HitTest(0, 0));
    far.MoveStartPoint(2147483647, 2147483647);
    for (const IntPoint& p : far.GetPathPoints())
    {
        EXPECT_LE(std::max(std::abs(p.x), std::abs(p.y)), CDrawPrimitive::kMaxCoordinate);
    }
    ASSERT_TRUE(ReadText(
        Replaced("<XPos>10</XPos><YPos>10</YPos>", "<XPos>2147483647</XPos><YPos>-2147483648</YPos>")));
    const CDrawNode& node = *model.CurrentNodes().ElementAt(0);
    EXPECT_EQ(model.HitTestNode(node.X, node.Y), &node);

    ASSERT_TRUE(ReadText(Replaced("<PEID>0</PEID>", "<PEID>77</PEID>")));
    auto& item = *model.WatchList.GetAt(0);
    item.Enabled = item.Highlighted = true;
    model.ApplyWatchHighlights(); // a watch item on a PE the map does not have harms nothing
    EXPECT_EQ(model.WatchList.GetAt(0)->PEID, 77);
}

TEST_F(MapFileTest, RouteAttributesReadInAnyOrderAndTheFirstOfANameCounts)
{
    const std::string pe = "<Symbol>ep-reg</Symbol><NumLocalPorts>1</NumLocalPorts>";
    ASSERT_TRUE(ReadText(Replaced(pe, pe + "<RoutingTable Port=\"0\">"
                                           "<Route DestID=\"5\" Port=\"2\" Type=\"Port\"/>"
                                           "<Route Type=\"Multicast\" Port=\"3\" DestID=\"6\"/>"
                                           "<Route DestID=\"7\" DestID=\"9\" Port=\"1\"/>"
                                           "<Route Port=\"4\" DestID=\"8\" Port=\"6\" Type=\"Special\" "
                                           "SpecialType=\"1\"/>"
                                           "<Route DestID=\"10\" Port=\"1\" Port=\"2\" Type=\"Port\" "
                                           "Type=\"Multicast\"/></RoutingTable>")))
        << m_prompt.LastText();
    const CRoutingTable& table = *model.ActivePEs.GetAt(0)->GetRoutingTable(0);
    const CRouteEntry expected[] = {{5, 2, CRouteEntry::kPortRoute, 0},
                                    {6, 3, CRouteEntry::kMulticastRoute, 0},
                                    {7, 1, CRouteEntry::kPortRoute, 0},
                                    {8, 4, CRouteEntry::kSpecialRoute, 1},
                                    {10, 1, CRouteEntry::kPortRoute, 0}};
    ASSERT_EQ(table.GetRouteCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(*table.EntryAt(i), expected[i]) << "route " << i;
    }
}

TEST_F(MapFileTest, FailedSaveKeepsTheOldFileAndIsReported)
{
    const std::string path = TempPath("keep.twm");
    std::ofstream(path) << "old map";
    for (int i = 0; i < 50; ++i)
    {
        AddPE(model.ActivePEs, CPEPrimitive::kSwitch, uint16_t(i), 16);
    }
    // The file system refuses more than a few bytes per file.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tiny = saved;
    tiny.rlim_cur = 64;
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    const bool saved_ok = model.SaveAs(path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(ReadBytes(path), "old map");
    ASSERT_EQ(m_prompt.Texts().size(), 1u);
    EXPECT_EQ(m_prompt.LastText().rfind("Unable to save the map file " + path + ".", 0), 0u);
    EXPECT_TRUE(model.GetPathName().empty()) << "the map did not become that file";
    EXPECT_FALSE(CNetworkMap().Write(model, TempPath("no/such/folder/x.twm")));
    // A read-only map is not replaced, not even by the super-user.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    m_prompt.Clear();
    EXPECT_FALSE(model.SaveAs(path));
    EXPECT_EQ(ReadBytes(path), "old map");
    EXPECT_EQ(m_prompt.Texts(),
              std::vector<std::string>{"Permission denied. Please save to a different folder."});
}

// A large map is written in pieces while its text is made: the file holds exactly the formatted text,
// and a write that fails after some pieces leaves the old file.
TEST_F(MapFileTest, ALargeMapIsSavedAsExactlyItsTextOrNotAtAll)
{
    for (int i = 0; i < 600; ++i)
    {
        CPEPrimitive& pe = AddPE(model.ActivePEs, CPEPrimitive::kSwitch, uint16_t(i), 16);
        pe.Comment = i % 3 == 0 ? "R&D <" + std::to_string(i) + ">" : "";
        pe.GetOrCreateRoutingTable(0)->SetRoute(uint16_t(i), 3, CRouteEntry::kPortRoute, 0, false);
    }
    DrawActiveMap(model);
    const std::string text = CNetworkMap::Format(model);
    ASSERT_GT(text.size(), size_t(1) << 20) << "many pieces";
    const std::string path = TempPath("large.twm");
    ASSERT_TRUE(CNetworkMap().Write(model, path));
    EXPECT_EQ(ReadBytes(path), text);

    std::ofstream(path) << "old map";
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = text.size() / 2;
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    const bool written = CNetworkMap().Write(model, path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(path), "old map");
    EXPECT_EQ(m_prompt.Texts().size(), 1u);
}

namespace
{
// A map large enough to be read on several threads: switches with routes first, then endpoints, each
// endpoint linked to a switch, one deleted PE and one deleted connection in the middle.
void AddLargeMap(CNetworkModel& model)
{
    constexpr int kSwitches = 300, kPEs = 1500;
    for (int i = 0; i < kPEs; ++i)
    {
        const bool isSwitch = i < kSwitches;
        CPEPrimitive& pe = AddPE(model.ActivePEs, isSwitch ? CPEPrimitive::kSwitch : CPEPrimitive::kProcessor,
                                 uint16_t(i), isSwitch ? 8 : 1);
        pe.UniqueID = "PE-" + std::to_string(i);
        pe.Comment = i % 97 == 0 ? "R&D <" + std::to_string(i) + ">" : "";
        pe.Ports[0] = PortInfo{4, 4, 0, 0xFF, i % 2 == 0, PortInfo::kSerial, 3125};
        pe.RegisterValues.AddOffsetValue(0x60, uint32_t(i), true);
        for (int r = 0; isSwitch && r < 16; ++r)
        {
            pe.GetOrCreateRoutingTable(0)->SetRoute(uint16_t(i * 16 + r), uint8_t(r % 8),
                                                    CRouteEntry::kPortRoute, 0, false);
        }
    }
    for (int i = kSwitches; i < kPEs; ++i)
    {
        Connect(model.ActiveConnections, i % kSwitches, 1 + i % 7, i, 0);
    }
    DrawActiveMap(model);
    model.ActivePEs.GetAt(750)->SetDeleted(true);
    model.ActiveConnections.GetAt(600)->SetDeleted(true);
}

// text with `insert` put at the start of the content of the n-th element that opens with `open`.
std::string Spoiled(std::string text, const std::string& open, int n, const std::string& insert = "x")
{
    size_t at = std::string::npos;
    for (int i = 0; i <= n; ++i)
    {
        at = text.find(open, at + 1);
        EXPECT_NE(at, std::string::npos) << open << " " << n;
    }
    return text.insert(text.find('>', at) + 1, insert);
}
} // namespace

// A large map is read on several threads into exactly the model one thread reads.
TEST_F(MapFileTest, ALargeMapReadsTheSameOnSeveralThreadsAsOnOne)
{
    AddLargeMap(model);
    const std::string text = CNetworkMap::Format(model);
    CNetworkModel threaded, single;
    ASSERT_TRUE(CNetworkMap().ReadText(threaded, text)) << m_prompt.LastText();
    CNetworkMap oneThread;
    oneThread.LimitReadThreads(1);
    ASSERT_TRUE(oneThread.ReadText(single, text)) << m_prompt.LastText();
    EXPECT_TRUE(m_prompt.Texts().empty());
    ExpectSameModel(threaded, single);
    EXPECT_TRUE(CNetworkMap::Format(threaded) == CNetworkMap::Format(single)) << "saved bytes differ";
    // Written on several threads too, the lists keep their order and every line its indentation.
    size_t at = 0;
    for (int i = 0; i < 1500 && at != std::string::npos; ++i)
    {
        at = text.find("\t\t\t\t<UniqueID>PE-" + std::to_string(i) + "</UniqueID>\n", at);
        EXPECT_NE(at, std::string::npos) << "PE " << i;
    }
    const auto count = [&text](const std::string& line)
    {
        size_t n = 0;
        for (size_t found = text.find(line); found != std::string::npos; found = text.find(line, found + 1))
        {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("\n\t\t\t<PE>\n"), 1500u);
    EXPECT_EQ(count("\n\t\t\t\t\t<Node>\n"),
              size_t(model.FindView(CMapView::kExpandedView)->Active.Nodes.GetCount()));
    EXPECT_EQ(count("\n\t\t\t\t\t<Edge>\n"),
              size_t(model.FindView(CMapView::kExpandedView)->Active.Edges.GetCount()));
    EXPECT_EQ(threaded.ActivePEs.GetAt(1499)->UnselectedBitmapPath,
              BitmapFolder() + "ep-reg-unkwn-lrg-nosel.bmp");
}

// Faults far into a large map, where other threads read: the first in the file is the one reported, as
// one thread reports it, and nothing of the map is kept.
TEST_F(MapFileTest, AFaultLateInALargeMapIsReportedAsOneThreadReportsIt)
{
    AddLargeMap(model);
    const std::string text = CNetworkMap::Format(model);
    struct Fault
    {
        std::string open;
        int n;
        std::string insert = "x";
    };
    struct Case
    {
        std::vector<Fault> faults;
        std::string message;
    };
    const Case cases[] = {
        {{{"<DeviceID>", 1400}}, "Bad DeviceID"},
        {{{"<DeviceID>", 1400}, {"<ManufID>", 700}}, "Bad ManufID"},
        {{{"<PE1 ", 1100}, {"<DeviceID>", 1499}}, "Bad DeviceID"},
        {{{"<PE1 ", 1100}}, "Bad PE1 ID"},
        {{{"<EndNodeUniqueID>", 1150}, {"<YPos>", 1450}}, "Bad YPos"},
        {{{"<EndNodeUniqueID>", 1150}}, "Bad EndNodeUniqueID"},
        {{{"<CommonName>", 1400, "\x01"}}, "Error parsing file"},
        {{{"<CommonName>", 1400, "&#1;"}}, "Error parsing file"},
        {{{"<CommonName>", 1400, "<Open>"}}, "Error parsing file"},
    };
    for (const Case& c : cases)
    {
        std::string spoiled = text;
        for (const Fault& fault : c.faults)
        {
            spoiled = Spoiled(spoiled, fault.open, fault.n, fault.insert);
        }
        m_prompt.Clear();
        CNetworkMap oneThread;
        oneThread.LimitReadThreads(1);
        EXPECT_FALSE(oneThread.ReadText(model, spoiled));
        const std::vector<std::string> single = m_prompt.Texts();
        m_prompt.Clear();
        EXPECT_FALSE(CNetworkMap().ReadText(model, spoiled));
        EXPECT_EQ(m_prompt.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(m_prompt.Texts(), single);
        EXPECT_EQ(model.ActivePEs.GetCount(), 0);
        EXPECT_EQ(model.ActiveConnections.GetCount(), 0);
    }
}
