#include "MapAutoLayout.h"

#include "DebugLog.h"
#include "DrawEdge.h"
#include "DrawNode.h"
#include "Geometry.h"
#include "NbMessageBox.h"
#include "NetworkModel.h"
#include "PEPrimitive.h"
#include "PrivateTempFolder.h"
#include "ProcessRunner.h"
#include "SettingsStore.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace
{
constexpr const char* kNodeStyle =
    "shape=ellipse,height=0.5,width=0.5,fixedsize=true,fontsize=10,fontname=Helvetica";
constexpr const char* kNullStyle =
    "shape=ellipse,height=0.35,width=0.35,fixedsize=true,fontsize=10,fontname=Helvetica";
constexpr const char* kBridgeStyle =
    "shape=rectangle,height=0.5,width=0.5,fixedsize=true,fontsize=10,fontname=Helvetica";

char LetterFor(uint16_t drawType)
{
    switch (drawType)
    {
    case CDrawPrimitive::kPENode:
        return 'P';
    case CDrawPrimitive::kGroupNode:
        return 'G';
    case CDrawPrimitive::kOffViewHandle:
        return 'O';
    default:
        return 0;
    }
}

// The node's style, or null when the node is left out of the graph.
const char* StyleFor(const CDrawNode& node, const CPEList& pes, bool hideNulls, std::vector<int32_t>* missing)
{
    if (node.DrawType != CDrawPrimitive::kPENode)
    {
        return LetterFor(node.DrawType) ? kNodeStyle : nullptr;
    }
    const CPEPrimitive* pe = pes.FindByID(node.AssociatedPrimitive);
    if (!pe)
    {
        if (missing)
            missing->push_back(node.UniqueID);
        return kNodeStyle;
    }
    if (pe->TypeFlags == CPEPrimitive::kNull)
    {
        return hideNulls ? nullptr : kNullStyle;
    }
    return (pe->TypeFlags & CPEPrimitive::kBridge) ? kBridgeStyle : kNodeStyle;
}

void ShowError(const std::string& text)
{
    ShowMessage(text, MB_OK | MB_ICONEXCLAMATION);
}

bool ReadNumber(std::istringstream& line, double& value)
{
    std::string token;
    if (!(line >> token))
        return false;
    char* end = nullptr;
    value = std::strtod(token.c_str(), &end);
    return end != token.c_str() && *end == '\0' && std::isfinite(value);
}

// "P17" -> 17; false unless one letter and a decimal number.
bool ReadNodeName(const std::string& name, int32_t& uniqueID)
{
    if (name.size() < 2 || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    char* end = nullptr;
    const long value = std::strtol(name.c_str() + 1, &end, 10);
    if (*end != '\0' || !std::isdigit(static_cast<unsigned char>(name[1])) || value > INT32_MAX)
        return false;
    uniqueID = int32_t(value);
    return true;
}

// 100 map units an inch with a margin of 100, snapped down to the 10-unit grid.
int32_t ToMap(double inches)
{
    const double units = 100.0 + std::trunc(100.0 * inches);
    const int32_t clamped = CDrawPrimitive::ClampCoordinate(int64_t(std::clamp(units, -1e9, 1e9)));
    return clamped - clamped % 10;
}

bool SameAs(const IntPoint& point, const CDrawNode& node)
{
    return point.x == node.X && point.y == node.Y;
}
} // namespace

bool CMapAutoLayout::AskEliminateOverlaps()
{
    CnbMessageBox box;
    return box.DoMessageBox("NoOverlaps", "Elliminate PE overlaps?", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

std::string CMapAutoLayout::BuildGraph(const CNetworkModel& net, bool eliminateOverlaps, bool hideNulls,
                                       std::vector<int32_t>* missingPEs)
{
    std::string graph = "graph TWK {\n\tnormalize=true\n";
    if (eliminateOverlaps)
    {
        // compress would leave overlapping nodes where they are; the margin covers the bitmaps, which
        // are larger than neato's circles (a Null PE's most), and the snap to the grid of 10.
        graph += "\toverlap=false\n\tsep=\"+18\"\n";
    }
    std::set<int32_t> written;
    for (const auto& node : net.CurrentNodes())
    {
        if (node->BelongsToGroup != -1)
            continue;
        const char* style = StyleFor(*node, net.CurrentPEs(), hideNulls, missingPEs);
        if (!style)
            continue;
        graph += StringPrintf("\tnode [%s]; %c%d\n", style, LetterFor(node->DrawType), node->UniqueID);
        written.insert(node->UniqueID);
    }
    graph += "\n";
    for (const auto& edge : net.CurrentEdges())
    {
        const char start = LetterFor(edge->StartNodeType);
        const char end = LetterFor(edge->EndNodeType);
        if (!start || !end || !written.count(edge->StartNodeUniqueID) ||
            !written.count(edge->EndNodeUniqueID))
            continue;
        graph +=
            StringPrintf("\t%c%d -- %c%d [headlabel=\"XX\",taillabel=\"XX\",labeldistance=0.5,fontsize=7,"
                         "fontname=Helvetica,color=green]\n",
                         start, edge->StartNodeUniqueID, end, edge->EndNodeUniqueID);
    }
    graph += "}\n";
    return graph;
}

bool CMapAutoLayout::WriteGraphFile(const CNetworkModel& net, const std::string& file, bool eliminateOverlaps,
                                    bool hideNulls)
{
    std::vector<int32_t> missing;
    const std::string graph = BuildGraph(net, eliminateOverlaps, hideNulls, &missing);
    for (int32_t id : missing)
    {
        DebugLogWrite(0, "Automatic layout: node %d names a PE that is not in the map.\n", id);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << graph;
    return bool(out.flush());
}

bool CMapAutoLayout::RunLayoutProgram(const std::string& inputFile, const std::string& outputFile,
                                      const std::function<bool()>& stopRequested)
{
    ProcessRequest request;
    request.program = "neato";
    request.arguments = {"-Tplain-ext", "-o" + outputFile, inputFile};
    request.timeLimitMs = kTimeLimitMs;
    request.stopRequested = stopRequested;
    const ProcessResult result = GetProcessRunner().Run(request);
    if (!result.Succeeded())
    {
        DebugLogWrite(0, "Automatic layout: neato ended with outcome %d, exit code %d: %s\n",
                      int(result.outcome), result.exitCode, result.errors.c_str());
        return false;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(outputFile, error);
    return !error && size != 0;
}

void CMapAutoLayout::ReadPositions(CNetworkModel& net, const std::string& plainText)
{
    std::istringstream lines(plainText);
    std::string text;
    double height = 0;
    while (std::getline(lines, text))
    {
        std::istringstream line(text);
        std::string kind;
        line >> kind;
        if (kind == "stop")
            return;
        if (kind == "graph")
        {
            double scale = 0, width = 0;
            if (!ReadNumber(line, scale) || !ReadNumber(line, width) || !ReadNumber(line, height))
                return;
        }
        else if (kind == "node")
        {
            std::string name;
            int32_t id = 0;
            double x = 0, y = 0;
            if (!(line >> name) || !ReadNodeName(name, id) || !ReadNumber(line, x) || !ReadNumber(line, y))
                return;
            if (CDrawNode* node = net.CurrentNodes().FindByUniqueID(id))
                node->MoveTo(ToMap(x), ToMap(height - y));
        }
    }
}

void CMapAutoLayout::ReanchorEdges(CNetworkModel& net)
{
    const CDrawNodeList& nodes = net.CurrentNodes();
    for (const auto& edge : net.CurrentEdges())
    {
        const CDrawNode* a = nodes.FindByUniqueID(edge->StartNodeUniqueID);
        const CDrawNode* b = nodes.FindByUniqueID(edge->EndNodeUniqueID);
        if (!a || !b || edge->GetPathPoints().empty())
            continue;
        const IntPoint first = edge->GetPathPoints().front();
        if (!SameAs(first, *a))
        {
            if (edge->PathStyle == CDrawEdge::kLoopback)
                edge->Translate(a->X - first.x, a->Y - first.y);
            else
                edge->MoveStartPoint(a->X, a->Y);
            edge->PlaceLabels();
        }
        if (!SameAs(edge->GetPathPoints().back(), *b))
        {
            edge->MoveEndPoint(b->X, b->Y);
            edge->PlaceLabels();
        }
    }
}

void CMapAutoLayout::SpreadParallelEdges(CNetworkModel& net)
{
    const CDrawNodeList& nodes = net.CurrentNodes();
    CDrawEdgeList& edges = net.CurrentEdges();
    for (const auto& edge : edges)
    {
        if (edge->GetPathPoints().size() > 2)
            continue;
        const int32_t idA = edge->StartNodeUniqueID;
        const int32_t idB = edge->EndNodeUniqueID;
        const int n = edges.CountBetween(idA, idB);
        const CDrawNode* a = nodes.FindByUniqueID(idA);
        const CDrawNode* b = nodes.FindByUniqueID(idB);
        if (n <= 1 || !a || !b)
            continue;
        int32_t k = 1 - n;
        int pos = 0;
        for (CDrawEdge* f = edges.FindFirstBetween(idA, idB, pos); f;
             f = edges.FindNextBetween(idA, idB, pos))
        {
            const IntPoint m = GetPerpendicularOffsetPoint(a->X, a->Y, b->X, b->Y, k);
            const std::vector<IntPoint>& path = f->GetPathPoints();
            if (path.empty())
                continue;
            f->SetPathPoints({path.front(), m, path.back()});
            f->PathStyle = CDrawEdge::kCurve;
            f->PlaceLabels();
            k += 2;
        }
    }
}

void CMapAutoLayout::ApplyLayout(CNetworkModel& net, const std::string& plainText)
{
    ReadPositions(net, plainText);
    ReanchorEdges(net);
    SpreadParallelEdges(net);
}

bool CMapAutoLayout::ReadLayout(CNetworkModel* net, const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    ApplyLayout(*net, text.str());
    return true;
}

bool CMapAutoLayout::AutoLayout(CNetworkModel* net, const std::function<bool()>& stopRequested)
{
    // Asked first, so that no file exists while the question waits for an answer.
    LayoutRun run;
    run.eliminateOverlaps = AskEliminateOverlaps();
    run.hideNulls = ReadRegDword("Preferences", "HideNulls", 1, HIVE_USER) != 0;
    run.stopRequested = stopRequested;
    return LayOut(*net, run);
}

bool CMapAutoLayout::LayOut(CNetworkModel& net, const LayoutRun& run)
{
    auto fail = [&run](const std::string& text)
    {
        if (!run.quiet)
            ShowError(text);
        DebugLogWrite(0, "Automatic layout: %s\n", text.c_str());
        return false;
    };
    CPrivateTempFolder folder("tarnwick-layout");
    if (!folder.IsValid())
        return fail(StringPrintf("Unable to locate local temporary directory. Error %d", folder.Error()));
    const std::string input = folder.File("IN.gv");
    const std::string output = folder.File("OUT.txt");
    if (!WriteGraphFile(net, input, run.eliminateOverlaps, run.hideNulls))
        return fail("Unable to run automatic layout program (1)");
    if (!RunLayoutProgram(input, output, run.stopRequested))
        return fail("Unable to run automatic layout program (2)");
    if (!ReadLayout(&net, output))
        return fail("Unable to run automatic layout program (3)");
    return true;
}
