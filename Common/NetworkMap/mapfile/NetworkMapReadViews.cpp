// Reading the map content of a version 1.7 file (its views with nodes and edges) and the single drawn
// view of older files.
#include "NetworkMap.h"

#include "AttributeReader.h"
#include "DrawGroup.h"
#include "DrawGroupConn.h"
#include "DrawOffViewConn.h"
#include "DrawOffViewHandle.h"
#include "DrawPE.h"
#include "DrawPEConn.h"
#include "ElementReader.h"
#include "MapFileWords.h"
#include "NetworkModel.h"

const CNodeBitmap& CNetworkMap::Bitmap(const std::string& path)
{
    // Nodes ask for their two bitmaps in turn, mostly the same two: comparing is cheaper than hashing.
    for (const BitmapEntry* recent : m_recentBitmaps)
    {
        if (recent && recent->first == path)
        {
            return recent->second;
        }
    }
    auto at = m_bitmaps.find(path);
    if (at == m_bitmaps.end())
    {
        at = m_bitmaps.emplace(path, CNodeBitmap::Load(path)).first;
    }
    m_recentBitmaps[m_nextRecent] = &*at;
    m_nextRecent ^= 1;
    return at->second;
}

std::unique_ptr<CDrawNode> CNetworkMap::MakePENode(const CPEPrimitive& pe)
{
    return std::make_unique<CDrawPE>(pe, Bitmap(pe.UnselectedBitmapPath), Bitmap(pe.SelectedBitmapPath));
}

bool CNetworkMap::ReadContent17(CNetworkModel& model, pugi::xml_node content, bool templateMap)
{
    if (!content)
    {
        return Fail("Bad ActiveMap");
    }
    CPEList& pes = templateMap ? model.TemplatePEs : model.ActivePEs;
    CConnectionList& conns = templateMap ? model.TemplateConnections : model.ActiveConnections;
    return ReadPEs(content, pes, nullptr) && ReadConnections(content, pes, conns, nullptr) &&
           ReadViews(model, content, templateMap);
}

bool CNetworkMap::ReadViews(CNetworkModel& model, pugi::xml_node content, bool templateMap)
{
    const pugi::xml_node list = content.child("ViewList");
    if (!list)
    {
        return Fail("Bad ViewList");
    }
    for (pugi::xml_node node : list.children("View"))
    {
        if (!ReadView(model, CElementReader(node), templateMap))
        {
            return false;
        }
    }
    return true;
}

bool CNetworkMap::ReadView(CNetworkModel& model, const CElementReader& node, bool templateMap)
{
    int32_t viewID = 0, width = 0, height = 0;
    if (!node.Int("ViewID", viewID))
    {
        return Fail("Bad ViewID");
    }
    if (!node.Int("ViewWidth", width))
    {
        return Fail("Bad ViewWidth");
    }
    if (!node.Int("ViewHeight", height))
    {
        return Fail("Bad ViewHeight");
    }
    CMapView* existing = model.FindView(viewID);
    std::unique_ptr<CMapView> created = existing ? nullptr : std::make_unique<CMapView>();
    CMapView& view = existing ? *existing : *created;
    view.ViewID = viewID;
    if (!node.Text("ViewName", view.ViewName))
    {
        return Fail("Bad ViewName");
    }
    if (!node.Text("ViewDesc", view.ViewDesc))
    {
        return Fail("Bad ViewDesc");
    }
    CMapView::MapSide& side = view.Side(templateMap);
    side.Width = width;
    side.Height = height;
    const CPEList& pes = templateMap ? model.TemplatePEs : model.ActivePEs;
    for (pugi::xml_node nodeElement : node.Child("NodeList").children("Node"))
    {
        std::unique_ptr<CDrawNode> drawNode;
        if (!ReadNode(CElementReader(nodeElement), pes, drawNode))
        {
            return false;
        }
        side.Nodes.Add(std::move(drawNode));
    }
    for (pugi::xml_node edgeElement : node.Child("EdgeList").children("Edge"))
    {
        std::unique_ptr<CDrawEdge> edge;
        if (!ReadEdge(CElementReader(edgeElement), edge))
        {
            return false;
        }
        side.Edges.Add(std::move(edge));
    }
    if (created)
    {
        model.Views.Add(std::move(created));
    }
    return true;
}

bool CNetworkMap::ReadNode(const CElementReader& node, const CPEList& pes, std::unique_ptr<CDrawNode>& out)
{
    std::string type;
    node.Trimmed("Type", type);
    const uint16_t drawType = MapFileWords::NodeTypeOf(type);
    if (drawType == CDrawPrimitive::kPENode)
    {
        int32_t id = -1;
        const CPEPrimitive* pe = node.Int("AssociatedNetworkPrimitive", id) ? pes.GetAt(id) : nullptr;
        if (!pe)
        {
            return Fail("Bad AssociatedNetworkPrimitive");
        }
        out = MakePENode(*pe);
        // A deleted PE may still have its node; it stays, but is not shown.
        out->Visible = node.Bool("Visible", true) && !pe->IsDeleted();
    }
    else if (drawType == CDrawPrimitive::kGroupNode)
    {
        out = std::make_unique<CDrawGroup>();
        node.Text("Label", out->Label.Text);
        out->Label.Text = out->Label.Text.empty() ? "Group" : out->Label.Text;
        out->Visible = node.Bool("Visible", true);
    }
    else if (drawType == CDrawPrimitive::kOffViewHandle)
    {
        out = std::make_unique<CDrawOffViewHandle>();
        node.Text("Label", out->Label.Text);
    }
    else
    {
        return Fail("Bad Node Type");
    }
    int32_t x = 0, y = 0, group = -1;
    if (!node.Int("UniqueID", out->UniqueID))
    {
        return Fail("Bad UniqueID");
    }
    NoteUniqueID(out->UniqueID);
    if (node.Has("BelongsToGroup") && !node.Int("BelongsToGroup", group))
    {
        return Fail("Bad BelongsToGroup");
    }
    out->BelongsToGroup = group;
    if (!node.Int("XPos", x))
    {
        return Fail("Bad XPos");
    }
    if (!node.Int("YPos", y))
    {
        return Fail("Bad YPos");
    }
    out->SetPosition(x, y);
    return true;
}

bool CNetworkMap::ReadEdge(const CElementReader& node, std::unique_ptr<CDrawEdge>& out)
{
    std::string word;
    node.Trimmed("EdgeType", word);
    switch (MapFileWords::EdgeTypeOf(word))
    {
    case CDrawPrimitive::kPEConnEdge:
        out = std::make_unique<CDrawPEConn>();
        break;
    case CDrawPrimitive::kOffViewConnEdge:
        out = std::make_unique<CDrawOffViewConn>();
        break;
    case CDrawPrimitive::kGroupConnEdge:
        out = std::make_unique<CDrawGroupConn>();
        break;
    default:
        return Fail("Bad EdgeType");
    }
    for (auto [name, type] : {CElementReader::Field<uint16_t>{"StartNodeType", &out->StartNodeType},
                              {"EndNodeType", &out->EndNodeType}})
    {
        if (!node.Trimmed(name, word) || !(*type = MapFileWords::NodeTypeOf(word)))
        {
            return Fail(std::string("Bad ") + name.Text);
        }
    }
    for (auto [name, value] : {CElementReader::Field<int32_t>{"StartNodeUniqueID", &out->StartNodeUniqueID},
                               {"EndNodeUniqueID", &out->EndNodeUniqueID},
                               {"UniqueID", &out->UniqueID},
                               {"AssociatedNetworkPrimitive", &out->AssociatedPrimitive}})
    {
        if (!node.Int(name, *value))
        {
            return Fail(std::string("Bad ") + name.Text);
        }
    }
    NoteUniqueID(out->UniqueID);
    if (!node.Has("Visible"))
    {
        return Fail("Bad Visible");
    }
    out->Visible = node.Bool("Visible", false);
    return ReadPath(node.Child("PathPoints"), *out, false);
}

bool CNetworkMap::ReadPath(pugi::xml_node path, CDrawEdge& out, bool legacy)
{
    if (!path)
    {
        return Fail("Bad PathPoints");
    }
    std::vector<IntPoint> points;
    for (pugi::xml_node point : path.children("Point"))
    {
        IntPoint p;
        CAttributeReader attributes(point);
        if (!attributes.Int("X", p.x))
        {
            return Fail("Bad X Point");
        }
        if (!attributes.Int("Y", p.y))
        {
            return Fail("Bad Y Point");
        }
        points.push_back(p);
    }
    if (points.empty())
    {
        return Fail("No points");
    }
    const int style = MapFileWords::Find(MapFileWords::kPathStyles, path.attribute("Style").value());
    // Older files may carry no style: a path with bend points is then a curve.
    out.PathStyle =
        style >= 0 ? style : (legacy && points.size() > 2 ? CDrawEdge::kCurve : CDrawEdge::kStraight);
    out.SetPathPoints(points);
    return true;
}

bool CNetworkMap::ReadLegacyContent(CNetworkModel& model, pugi::xml_node content, bool templateMap,
                                    CMapView& view)
{
    int32_t width = 0, height = 0;
    const CElementReader info(content.child("MapInfo"));
    if (!info.Node() || !info.Int("Width", width) || !info.Int("Height", height))
    {
        return Fail("Invalid map info");
    }
    CPEList& pes = templateMap ? model.TemplatePEs : model.ActivePEs;
    CConnectionList& conns = templateMap ? model.TemplateConnections : model.ActiveConnections;
    std::vector<LegacyPlace> places;
    std::vector<pugi::xml_node> paths;
    if (!ReadPEs(content, pes, &places) || !ReadConnections(content, pes, conns, &paths))
    {
        return false;
    }
    CMapView::MapSide& side = view.Side(templateMap);
    side.Width = width;
    side.Height = height;
    for (const LegacyPlace& place : places)
    {
        auto node = MakePENode(*pes.GetAt(place.pe));
        node->SetPosition(place.x, place.y);
        side.Nodes.Add(std::move(node));
    }
    size_t next = 0;
    for (const auto& c : conns)
    {
        if (c->IsDeleted())
        {
            continue;
        }
        auto edge = std::make_unique<CDrawPEConn>();
        if (!ReadPath(paths[next++].child("PathPoints"), *edge, true))
        {
            return false;
        }
        const CDrawNode* start = side.Nodes.FindByPrimitive(c->PE1);
        const CDrawNode* end = side.Nodes.FindByPrimitive(c->PE2);
        edge->AssociatedPrimitive = c->GetID();
        edge->StartNodeType = edge->EndNodeType = CDrawPrimitive::kPENode;
        edge->StartNodeUniqueID = start ? start->UniqueID : -1;
        edge->EndNodeUniqueID = end ? end->UniqueID : -1;
        side.Edges.Add(std::move(edge));
    }
    return true;
}
