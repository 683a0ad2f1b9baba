#include "MapAutoLayout.h"

#include "DrawPE.h"
#include "DrawPEConn.h"
#include "Geometry.h"
#include "LayoutTestSupport.h"
#include "MapTestSupport.h"
#include "NbMessageBox.h"
#include "ProcessRunner.h"
#include "ScopedSeam.h"
#include "SettingsStore.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace
{
constexpr const char* kNode =
    "shape=ellipse,height=0.5,width=0.5,fixedsize=true,fontsize=10,fontname=Helvetica";
constexpr const char* kEdge =
    " [headlabel=\"XX\",taillabel=\"XX\",labeldistance=0.5,fontsize=7,fontname=Helvetica,color=green]\n";

// A stand-in for neato: records what it was asked and whether the input existed, and answers with a
// canned plain-ext text written where -o says.
class CFakeNeato : public CProcessRunner
{
public:
    ProcessResult Run(const ProcessRequest& request) override
    {
        requests.push_back(request);
        inputFile = request.arguments.back();
        std::ifstream in(inputFile);
        inputSeen = bool(in);
        std::getline(in, firstLine, '\0');
        if (!answer.empty())
            std::ofstream(request.arguments[1].substr(2)) << answer;
        ProcessResult result;
        result.outcome = outcome;
        result.exitCode = 0;
        return result;
    }
    std::vector<ProcessRequest> requests;
    std::string answer;
    std::string inputFile;
    std::string firstLine;
    bool inputSeen = false;
    ProcessResult::Outcome outcome = ProcessResult::Outcome::Finished;
};

class MapAutoLayoutTest : public MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        WriteRegDword("Preferences", "HideNulls", 0, HIVE_USER);
    }
    // Two switches, an endpoint and a Null PE on the second switch.
    void SmallMap()
    {
        AddPE(m_model.ActivePEs, CPEPrimitive::kSwitch, 0, 8);
        AddPE(m_model.ActivePEs, CPEPrimitive::kSwitch, 1, 8);
        AddPE(m_model.ActivePEs, CPEPrimitive::kBridge | CPEPrimitive::kProcessor, 2, 1);
        AddPE(m_model.ActivePEs, CPEPrimitive::kNull, 3, 0);
        Connect(m_model.ActiveConnections, 0, 1, 1, 1);
        Connect(m_model.ActiveConnections, 1, 2, 2, 0);
        Connect(m_model.ActiveConnections, 1, 3, 3, 0);
        DrawActiveMap(m_model);
    }
    int32_t Uid(int pe) const { return m_model.CurrentNodes().FindByPrimitive(pe)->UniqueID; }

    CNetworkModel m_model;
};

TEST_F(MapAutoLayoutTest, AnEmptyViewWritesTheFrameOfAGraphOnly)
{
    EXPECT_EQ(CMapAutoLayout::BuildGraph(m_model, false, false), "graph TWK {\n\tnormalize=true\n\n}\n");
    EXPECT_EQ(CMapAutoLayout::BuildGraph(m_model, true, false),
              "graph TWK {\n\tnormalize=true\n\toverlap=false\n\tsep=\"+18\"\n\n}\n");
}

TEST_F(MapAutoLayoutTest, GraphNamesNodesByKindAndLeavesHiddenNullsOut)
{
    SmallMap();
    const std::string shown = CMapAutoLayout::BuildGraph(m_model, false, false);
    const std::string p = std::to_string(Uid(0)), q = std::to_string(Uid(1)), r = std::to_string(Uid(2)),
                      n = std::to_string(Uid(3));
    const std::string expected =
        std::string("graph TWK {\n\tnormalize=true\n") + "\tnode [" + kNode + "]; P" + p + "\n" + "\tnode [" +
        kNode + "]; P" + q + "\n" +
        "\tnode [shape=rectangle,height=0.5,width=0.5,fixedsize=true,fontsize=10,fontname=Helvetica]; P" + r +
        "\n" +
        "\tnode [shape=ellipse,height=0.35,width=0.35,fixedsize=true,fontsize=10,fontname=Helvetica]; P" + n +
        "\n\n" + "\tP" + p + " -- P" + q + kEdge + "\tP" + q + " -- P" + r + kEdge + "\tP" + q + " -- P" + n +
        kEdge + "}\n";
    EXPECT_EQ(shown, expected);

    const std::string hidden = CMapAutoLayout::BuildGraph(m_model, false, true);
    EXPECT_EQ(hidden.find("P" + n), std::string::npos); // neither the node nor its edge
    EXPECT_NE(hidden.find("P" + q + " -- P" + r), std::string::npos);
}

TEST_F(MapAutoLayoutTest, GroupedNodesAreLeftOutAndANodeWithoutItsPEIsReported)
{
    SmallMap();
    const int32_t grouped = Uid(2), orphan = Uid(3);
    m_model.CurrentNodes().FindByPrimitive(2)->BelongsToGroup = 99;
    m_model.CurrentNodes().FindByPrimitive(3)->AssociatedPrimitive = 42; // names no PE of the map
    std::vector<int32_t> missing;
    const std::string graph = CMapAutoLayout::BuildGraph(m_model, false, true, &missing);
    EXPECT_EQ(graph.find("P" + std::to_string(grouped) + "\n"), std::string::npos);
    EXPECT_NE(graph.find(std::string(kNode) + "]; P" + std::to_string(orphan) + "\n"), std::string::npos);
    EXPECT_EQ(missing, std::vector<int32_t>{orphan});
}

TEST_F(MapAutoLayoutTest, PlainOutputMovesNodesToTheGridAndFlipsY)
{
    SmallMap();
    const std::string id = std::to_string(Uid(0));
    // Hand-written plain-ext: 1.234 in across, 0.5 in up in a graph 3 in high lands at (220, 350).
    CMapAutoLayout::ApplyLayout(m_model, "graph 1 4.5 3\nnode P" + id +
                                             " 1.234 0.5 0.5 0.5 P1 solid ellipse black lightgrey\n"
                                             "node P999999 1 1 0.5 0.5 x solid ellipse black lightgrey\n"
                                             "edge P1 P2 4 1 1 2 2 3 3 4 4 solid black\nstop\n");
    const CDrawNode& node = *m_model.CurrentNodes().FindByPrimitive(0);
    EXPECT_EQ(node.X, 220);
    EXPECT_EQ(node.Y, 350);
    const CDrawEdge& edge = *m_model.CurrentEdges().ElementAt(0);
    EXPECT_EQ(edge.GetPathPoints().front().x, 220);
    EXPECT_EQ(edge.GetPathPoints().front().y, 350);
}

TEST_F(MapAutoLayoutTest, ABadLineStopsReadingButEdgesStillFollowTheMovedNodes)
{
    SmallMap();
    const CDrawNode& second = *m_model.CurrentNodes().FindByPrimitive(1);
    const int32_t secondX = second.X;
    CMapAutoLayout::ApplyLayout(m_model, "graph 1 4 2\nnode P" + std::to_string(Uid(0)) +
                                             " 1 1\nnode Pabc 2 2\nnode P" + std::to_string(Uid(1)) +
                                             " 3 1\n");
    EXPECT_EQ(m_model.CurrentNodes().FindByPrimitive(0)->X, 200);
    EXPECT_EQ(second.X, secondX); // after the bad line: not moved
    const CDrawEdge& edge = *m_model.CurrentEdges().ElementAt(0);
    EXPECT_EQ(edge.GetPathPoints().front().x, 200);
    EXPECT_EQ(edge.GetPathPoints().back().x, secondX);
}

TEST_F(MapAutoLayoutTest, ParallelEdgesSpreadIntoCurvesAndASingleOneStaysStraight)
{
    SmallMap();
    CDrawEdgeList& edges = m_model.CurrentEdges();
    for (int i = 0; i < 2; ++i) // three edges between the two switches in all
        edges.Append(edges.ElementAt(0)->Clone())->UniqueID += 1000 + i;
    CMapAutoLayout::ApplyLayout(m_model, "graph 1 4 4\nnode P" + std::to_string(Uid(0)) + " 1 3\nnode P" +
                                             std::to_string(Uid(1)) + " 3 3\nstop\n");
    const std::vector<IntPoint> offsets{GetPerpendicularOffsetPoint(200, 200, 400, 200, -2),
                                        GetPerpendicularOffsetPoint(200, 200, 400, 200, 0),
                                        GetPerpendicularOffsetPoint(200, 200, 400, 200, 2)};
    for (int i : {0, 3, 4})
    {
        const CDrawEdge& edge = *edges.ElementAt(i);
        ASSERT_EQ(edge.GetPathPoints().size(), 3u) << i;
        EXPECT_EQ(edge.PathStyle, CDrawEdge::kCurve);
        const IntPoint m = offsets[i == 0 ? 0 : i - 2];
        EXPECT_EQ(edge.GetPathPoints()[1].x, m.x);
        EXPECT_EQ(edge.GetPathPoints()[1].y, m.y);
    }
    EXPECT_EQ(edges.ElementAt(3)->GetPathPoints()[1].x, 300); // the middle one through the midpoint
    EXPECT_EQ(edges.ElementAt(1)->GetPathPoints().size(), 2u);
    EXPECT_EQ(edges.ElementAt(1)->PathStyle, CDrawEdge::kStraight);
}

TEST_F(MapAutoLayoutTest, OverlapQuestionComesFirstAndItsRememberedAnswerIsUsed)
{
    SmallMap();
    CFakeNeato neato;
    CScopedSeam<CProcessRunner> seam(SetProcessRunner, &neato);
    neato.answer = "graph 1 2 2\nstop\n";
    m_prompt.QueueAnswer(IDNO, true); // "do not ask again"
    ASSERT_TRUE(CMapAutoLayout::AutoLayout(&m_model));
    EXPECT_EQ(m_prompt.Messages().at(0).text, "Elliminate PE overlaps?");
    EXPECT_EQ(neato.firstLine.find("overlap"), std::string::npos);

    m_prompt.Clear();
    ASSERT_TRUE(CMapAutoLayout::AutoLayout(&m_model));
    EXPECT_TRUE(m_prompt.Messages().empty());
    EXPECT_EQ(neato.firstLine.find("overlap"), std::string::npos);
}

// neato gets its files as separate arguments, with a time limit and the caller's stop; the private
// folder is gone afterwards whether neato worked, failed or answered nothing.
TEST_F(MapAutoLayoutTest, NeatoRunsWithArgumentsAndTemporaryFilesNeverStay)
{
    SmallMap();
    struct Case
    {
        ProcessResult::Outcome outcome;
        std::string answer;
        bool ok;
        std::string message;
    };
    const std::vector<Case> cases{
        {ProcessResult::Outcome::Finished, "graph 1 2 2\nstop\n", true, ""},
        {ProcessResult::Outcome::NotStarted, "", false, "Unable to run automatic layout program (2)"},
        {ProcessResult::Outcome::TimedOut, "", false, "Unable to run automatic layout program (2)"},
        {ProcessResult::Outcome::Finished, "", false, "Unable to run automatic layout program (2)"},
    };
    for (const Case& c : cases)
    {
        CFakeNeato neato;
        CScopedSeam<CProcessRunner> seam(SetProcessRunner, &neato);
        neato.outcome = c.outcome;
        neato.answer = c.answer;
        m_prompt.Clear();
        m_prompt.QueueAnswer(IDYES);
        bool stopAsked = false;
        EXPECT_EQ(CMapAutoLayout::AutoLayout(&m_model, [&] { return stopAsked = true; }), c.ok);
        ASSERT_EQ(neato.requests.size(), 1u);
        const ProcessRequest& request = neato.requests[0];
        EXPECT_EQ(request.program, "neato");
        ASSERT_EQ(request.arguments.size(), 3u);
        EXPECT_EQ(request.arguments[0], "-Tplain-ext");
        EXPECT_EQ(request.timeLimitMs, CMapAutoLayout::kTimeLimitMs);
        ASSERT_TRUE(request.stopRequested);
        request.stopRequested();
        EXPECT_TRUE(stopAsked);
        EXPECT_TRUE(neato.inputSeen);
        EXPECT_NE(neato.firstLine.find("overlap=false"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(neato.inputFile).parent_path()));
        EXPECT_EQ(c.ok ? std::string() : m_prompt.LastText(), c.message);
    }
}

// The real neato, from a temporary folder whose name has spaces: the tree of 20 comes out with no two
// nodes on top of each other.
TEST_F(MapAutoLayoutTest, NeatoLaysTheTreeOfTwentyOutWithoutOverlaps)
{
    const std::string spaced = TempPath("temp with spaces");
    std::filesystem::create_directories(spaced);
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string saved = oldTmp ? oldTmp : "";
    setenv("TMPDIR", spaced.c_str(), 1);
    LoadFabricAsMap(m_model, TARNWICK_FABRIC_SAMPLES "/tree-of-20.fab");
    m_prompt.QueueAnswer(IDYES);
    const bool ok = CMapAutoLayout::AutoLayout(&m_model);
    oldTmp ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");
    ASSERT_TRUE(ok) << m_prompt.LastText();
    EXPECT_TRUE(std::filesystem::is_empty(spaced));

    const CDrawNodeList& nodes = m_model.CurrentNodes();
    ASSERT_EQ(nodes.GetCount(), 31);
    for (int i = 0; i < nodes.GetCount(); ++i)
        for (int j = i + 1; j < nodes.GetCount(); ++j)
        {
            const double d = std::hypot(nodes.ElementAt(i)->X - nodes.ElementAt(j)->X,
                                        nodes.ElementAt(i)->Y - nodes.ElementAt(j)->Y);
            // Nodes are half an inch (50 units) across; the grid snap moves each by less than 10.
            EXPECT_GE(d, 50 - 2 * 10 * std::sqrt(2.0)) << i << " " << j;
        }
}
} // namespace

namespace
{
// Yes to "Elliminate PE overlaps?" leaves no two nodes on top of each other, with the real neato, on a
// map of 40 nodes: four switches joined each to each, with nine endpoints on every switch (neato
// alone leaves such endpoints on top of each other).
TEST_F(MapAutoLayoutTest, OverlapsAreGoneWhenTheUserAsksForIt)
{
    for (int32_t s = 0; s < 4; ++s)
        AddPE(m_model.ActivePEs, CPEPrimitive::kSwitch, uint16_t(s), 16);
    for (int32_t s = 0; s < 4; ++s)
    {
        for (int32_t t = s + 1; t < 4; ++t)
            Connect(m_model.ActiveConnections, s, t, t, s);
        for (int32_t e = 0; e < 9; ++e)
        {
            AddPE(m_model.ActivePEs, CPEPrimitive::kProcessor, uint16_t(m_model.ActivePEs.GetCount()), 1);
            Connect(m_model.ActiveConnections, s, 4 + e, m_model.ActivePEs.GetCount() - 1, 0);
        }
    }
    DrawActiveMap(m_model);
    m_prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(CMapAutoLayout::AutoLayout(&m_model)) << m_prompt.LastText();

    const CDrawNodeList& nodes = m_model.CurrentNodes();
    ASSERT_EQ(nodes.GetCount(), 40);
    int overlapping = 0;
    for (int i = 0; i < nodes.GetCount(); ++i)
        for (int j = i + 1; j < nodes.GetCount(); ++j)
            // Nodes are half an inch (50 units) across; neato keeps a margin around each, which covers
            // the snap to the grid of 10.
            overlapping += std::hypot(nodes.ElementAt(i)->X - nodes.ElementAt(j)->X,
                                      nodes.ElementAt(i)->Y - nodes.ElementAt(j)->Y) < 45;
    EXPECT_EQ(overlapping, 0);
}

// A neato that hangs is stopped when the user asks, and its files go with it.
TEST_F(MapAutoLayoutTest, AHungNeatoIsStoppedOnRequest)
{
    SmallMap();
    const std::string bin = TempPath("bin");
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/neato") << "#!/bin/sh\nexec sleep 30\n";
    std::filesystem::permissions(bin + "/neato", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    m_prompt.QueueAnswer(IDNO);
    int polls = 0;
    const bool ok = CMapAutoLayout::AutoLayout(&m_model, [&] { return ++polls > 2; });
    setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(ok);
    EXPECT_GT(polls, 2);
    EXPECT_EQ(m_prompt.LastText(), "Unable to run automatic layout program (2)");
}
} // namespace
