// The view's map-wide commands over the view's small test map.
#include "NetworkViewCommands.h"
#include "DrawEdge.h"
#include "MacroManager.h"
#include "MainFrameLogic.h"
#include "PEInfoDialogLogic.h"
#include "PEInfoTexts.h"
#include "Preferences.h"
#include "RegisterInfoCache.h"
#include "RioHal.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "StringPrintf.h"
#include "ViewTestSupport.h"

namespace
{
// The tests fill in m_context after m_commands is built and rely on the commands seeing those
// changes, so the context is declared first and outlives them.
class NetworkViewCommandsTest : public ViewTest
{
protected:
    // Gives the node a 40 by 40 box placed by its far corner, since autosizing depends on the
    // right and bottom edges: a right edge of 11950 puts the left one at 11910.
    void PlaceNodeEdge(int pe, int32_t right, int32_t bottom)
    {
        CanvasRect& bounds = Node(pe).Bounds;
        bounds = CanvasRect{right - 40, bottom - 40, 40, 40};
    }

    TempSettings m_settings;
    ViewContext m_context;
    CNetworkViewCommands m_commands{m_host, m_context};
};
} // namespace

TEST_F(NetworkViewCommandsTest, AutosizeFitsTheNodesWithinTheLimit)
{
    // Autosize leaves 100 beyond the outermost node. The height becomes 500 + 100 = 600, while the
    // width of 11950 + 100 = 12050 is cut to the limit of 12000.
    PlaceNodeEdge(1, 11950, 500);
    m_commands.Autosize(false);
    EXPECT_EQ(Model().GetMapWidth(false), 12000);
    EXPECT_EQ(Model().GetMapHeight(false), 600);
    EXPECT_TRUE(Model().Modified);

    // A hidden Null PE counts only while Null PEs are shown.
    Node(1).Visible = false;
    // With node 1 left out, the furthest right edge is 320, so the width is 420. Passing false
    // counts the hidden node again and meets the same 12000 limit.
    EXPECT_EQ(m_commands.ContentSize(true).Width, 320 + 100); // the nodes around (300, 300)
    EXPECT_EQ(m_commands.ContentSize(false).Width, 12000);
}

TEST_F(NetworkViewCommandsTest, MapSizeKeepsTheDialogsLimits)
{
    // The cases sit on both sides of each bound: widths from 400 to 12000 and heights from 100 to
    // 12000 are taken, the bounds included.
    struct Case
    {
        int32_t width, height;
        bool taken;
    } cases[] = {{400, 100, true}, {12000, 12000, true}, {0, 500, false},  {399, 500, false},
                 {500, 99, false}, {12001, 500, false},  {500, -5, false}, {500, 12001, false}};
    for (const Case& c : cases)
    {
        // Starts each case from a known size, so that a refused pair can be seen to change neither
        // dimension. For 399 x 500 the height also stays at 480, though 500 alone would be valid.
        Model().SetMapSize(false, 640, 480);
        EXPECT_EQ(m_commands.ApplyMapSize(c.width, c.height, false), c.taken) << c.width << "x" << c.height;
        EXPECT_EQ(Model().GetMapWidth(false), c.taken ? c.width : 640);
        EXPECT_EQ(Model().GetMapHeight(false), c.taken ? c.height : 480);
    }
}

TEST_F(NetworkViewCommandsTest, SelectedItemInfoTexts)
{
    // One node and one edge are selected, and the texts come back in the order of selection.
    Model().SelectDrawObject(nullptr, 0, 0, &Node(2));
    Model().SelectDrawObject(nullptr, 0, 0, &Edge(0));
    const std::vector<std::string> texts = m_commands.SelectedItemInfo();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Draw Primitive PE\nUniqueID: " + StringPrintf("%08X", unsigned(Node(2).UniqueID)) +
                            "\nAssociated Network Primitive: 2\n\nPE\nUniqueID: " +
                            StringPrintf("%08X", unsigned(Node(2).UniqueID)) + "\n");
    // A search from the end limited to position 0 is a test for the beginning of the text. The
    // edge's ID is not compared, so the text is checked in two pieces around it.
    EXPECT_EQ(texts[1].rfind("Draw Primitive Edge\nUniqueID: ", 0), 0u);
    EXPECT_NE(texts[1].find("Network Primitive: 0\nStartNodeType: 1\nEndNodeType: 1\n"), std::string::npos);
}

TEST_F(NetworkViewCommandsTest, ReferenceManualByDeviceAndVendor)
{
    CPEPrimitive& pe = *Model().ActivePEs.GetAt(1);
    pe.DeviceID = 0x0374;
    pe.VendorID = 0x0038;
    m_context.PE = 1;
    // Four entries are announced but Doc2 is never written. The search has to step over the gap,
    // the short entry and the other device to reach Doc3.
    WriteRegDword("DocList", "NumDocs", 4, HIVE_USER);
    WriteRegString("DocList", "Doc0", "0374", HIVE_USER);                      // too short for a path
    WriteRegString("DocList", "Doc1", "0375 0038 /docs/other.pdf", HIVE_USER); // another device
    WriteRegString("DocList", "Doc3", "0374 0038 /docs/cps.pdf", HIVE_USER);
    std::string path, message;
    ASSERT_TRUE(m_commands.FindReferenceManual(path, message));
    EXPECT_EQ(path, "/docs/cps.pdf");
    // Device and vendor must both match: with the vendor changed, the same entry no longer fits
    // and the message tells the user what to do.
    pe.VendorID = 0x0039;
    EXPECT_FALSE(m_commands.FindReferenceManual(path, message));
    EXPECT_EQ(message,
              "No manual specified for this type of PE.  Use Settings->Reference Library... to specify one.");
}

TEST(PEInfoTexts, IdentityAndIDsOfTheCurrentSize)
{
    CPEPrimitive pe;
    pe.DeviceID = 0x0374;
    pe.VendorID = 0x0038;
    pe.NumLocalPorts = 18;
    pe.UsesDestID = true;
    pe.ShortDestID = 0x05;
    pe.VDID_NumShortIDs = 2;
    pe.VDID_ShortIDs = {0x20, 0x21};
    pe.VDID_Caps = 0x1;
    CPEInfoDialogLogic texts;
    // With false the short IDs are shown: 0x05 as two hex digits, where device and vendor get
    // four. Each number is followed by its decimal value, so 0x0374 reads 884d.
    CPEInfoTexts::Fill(pe, false, texts);
    EXPECT_EQ(texts.Text(CPEInfoDialogLogic::DEVICE_ID), "0374h (884d)");
    EXPECT_EQ(texts.Text(CPEInfoDialogLogic::VENDOR_ID), "0038h (56d) ");
    EXPECT_EQ(texts.Text(CPEInfoDialogLogic::NUMBER_OF_PORTS), "18");
    EXPECT_EQ(texts.Text(CPEInfoDialogLogic::FIELD_1013), "05h (5d)");
    EXPECT_EQ(texts.Text(CPEInfoDialogLogic::FIELD_1463),
              "20h (32d), 21h (33d)\nImplemented using Secondary (Multicast) Destination IDs");
}

TEST_F(NetworkViewCommandsTest, StraightLinkDropsTheBendsButNotALoopbacksPath)
{
    m_context.Connection = 0;
    Edge(0).SetPathPoints({{100, 100}, {200, 40}, {300, 100}});
    Edge(0).PathStyle = 1;
    ASSERT_TRUE(m_commands.CanStraightenLink());
    m_commands.StraightenLink();
    // Only two points are left of the three, so the bend at (200, 40) is gone.
    EXPECT_EQ(Edge(0).GetPathPoints().size(), 2u);
    EXPECT_EQ(Edge(0).PathStyle, CDrawEdge::kStraight);
    EXPECT_TRUE(Model().Modified);

    Edge(0).PathStyle = CDrawEdge::kLoopback;
    EXPECT_FALSE(m_commands.CanStraightenLink());
    // An index beyond the test map's edges is answered with false, so the check can be made with a
    // stale or unset connection.
    m_context.Connection = 99;
    EXPECT_FALSE(m_commands.CanStraightenLink());
}

// A double click on a PE asks the frame for the PE information, which the view's table holds.
TEST(FrameCommandsOfTheView, TheFramePassesCommandsItDoesNotHoldToItsWindow)
{
    TempSettings settings;
    FakeFrameWindow window;
    CMainFrameLogic frame(window, *CRioHal::GetInstance(), *CRegisterInfoCache::GetInstance(),
                          *CPreferences::GetInstance(), CMacroManager::GetInstance());
    // The result is the window's answer, and the fake window accepts whatever ID it is given, so
    // the recorded list is what proves the hand-over.
    EXPECT_TRUE(frame.RunCommand(156));
    EXPECT_EQ(window.windowCommands, (std::vector<int32_t>{156}));
}

TEST_F(NetworkViewCommandsTest, BendPointGoesIntoTheNearestSegment)
{
    m_context.Connection = 0;
    Edge(0).SetPathPoints({{100, 100}, {200, 40}, {300, 100}});
    // The second segment passes x = 260 at y = 40 + 0.6 * 60 = 76, just 1 below the point, while
    // the first ends about 69 away at (200, 40). The new point therefore goes in at index 2,
    // between the last two.
    m_context.Point = {260, 75}; // beside the second segment
    m_commands.InsertBendPoint();
    EXPECT_EQ(Edge(0).GetPathPoints(), (std::vector<IntPoint>{{100, 100}, {200, 40}, {260, 75}, {300, 100}}));
    EXPECT_EQ(Edge(0).PathStyle, CDrawEdge::kCurve);
}

// Generate is offered for a switch of more than two ports only: a two-port switch has one way through.
TEST_F(NetworkViewCommandsTest, GenerateNeedsASwitchOfMoreThanTwoPorts)
{
    m_context.PE = 0; // the switch
    const struct
    {
        int32_t ports;
        bool offered;
    } cases[] = {{1, false}, {2, false}, {3, true}, {8, true}};
    for (const auto& c : cases)
    {
        Model().ActivePEs.GetAt(0)->NumLocalPorts = c.ports;
        EXPECT_EQ(m_commands.CanGenerateTables(), c.offered) << c.ports;
    }
    // The port count no longer matters here, as a PE that is not a switch is refused.
    m_context.PE = 1; // an endpoint
    EXPECT_FALSE(m_commands.CanGenerateTables());
}
