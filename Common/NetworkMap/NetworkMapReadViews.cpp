// Reading the map content of a version 1.7 file (its views with nodes and edges) and the single drawn
// view of older files.
#include "NetworkMap.h"

#include "DrawGroup.h"
#include "DrawGroupConn.h"
#include "DrawOffViewConn.h"
#include "DrawOffViewHandle.h"
#include "DrawPE.h"
#include "DrawPEConn.h"
#include "MapFileReading.h"
#include "MapFileWords.h"
#include "NetworkModel.h"

using namespace MapFileReading;

// Reads one side of the model, template or active, in a fixed order: connections are read against
// the PE list, and view nodes look their PEs up in it, so the PEs must come first. The first step
// that fails stops the rest, and what was read before it stays in the model.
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
    // The list element itself is required, but it may be empty: then the loop runs no round and
    // the read succeeds.
    const pugi::xml_node list = content.child("ViewList");
    if (!list)
    {
        return Fail("Bad ViewList");
    }
    for (pugi::xml_node node : list.children("View"))
    {
        if (!ReadView(model, node, templateMap))
        {
            return false;
        }
    }
    return true;
}

// One CMapView holds both the active and the template side, so a view ID the model already knows
// is filled further instead of added again. Only the side chosen by templateMap gets the size,
// nodes and edges; name and description are shared, and the later read wins.
bool CNetworkMap::ReadView(CNetworkModel& model, pugi::xml_node node, bool templateMap)
{
    int32_t viewID = 0, width = 0, height = 0;
    if (!ChildInt(node, "ViewID", viewID))
    {
        return Fail("Bad ViewID");
    }
    if (!ChildInt(node, "ViewWidth", width))
    {
        return Fail("Bad ViewWidth");
    }
    if (!ChildInt(node, "ViewHeight", height))
    {
        return Fail("Bad ViewHeight");
    }
    CMapView* existing = model.FindView(viewID);
    // A new view is owned here until everything in it has been read, so a failure drops it whole.
    // An existing view is changed in place and keeps what was read before a failure.
    std::unique_ptr<CMapView> created = existing ? nullptr : std::make_unique<CMapView>();
    CMapView& view = existing ? *existing : *created;
    view.ViewID = viewID;
    if (!ChildText(node, "ViewName", view.ViewName))
    {
        return Fail("Bad ViewName");
    }
    if (!ChildText(node, "ViewDesc", view.ViewDesc))
    {
        return Fail("Bad ViewDesc");
    }
    CMapView::MapSide& side = view.Side(templateMap);
    side.Width = width;
    side.Height = height;
    const CPEList& pes = templateMap ? model.TemplatePEs : model.ActivePEs;
    // Without a NodeList, pugixml gives an empty node whose children are an empty range, so the
    // view simply gets no nodes; the same holds for EdgeList below.
    for (pugi::xml_node nodeElement : node.child("NodeList").children("Node"))
    {
        std::unique_ptr<CDrawNode> drawNode;
        if (!ReadNode(nodeElement, pes, drawNode))
        {
            return false;
        }
        side.Nodes.Add(std::move(drawNode));
    }
    for (pugi::xml_node edgeElement : node.child("EdgeList").children("Edge"))
    {
        std::unique_ptr<CDrawEdge> edge;
        if (!ReadEdge(edgeElement, edge))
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

// Type is read first because it decides which class to create; the fields common to all nodes are
// then filled through the base pointer. On failure out may hold a half-filled node, which the
// caller must not use.
bool CNetworkMap::ReadNode(pugi::xml_node node, const CPEList& pes, std::unique_ptr<CDrawNode>& out)
{
    std::string type;
    CXMLHelper::GetChildText(node, "Type", type);
    const uint16_t drawType = MapFileWords::NodeTypeOf(type);
    if (drawType == CDrawPrimitive::kPENode)
    {
        int32_t id = -1;
        // A missing number, an unparsable one and an ID without a PE all end as a null pointer and
        // so in the same error.
        const CPEPrimitive* pe = ChildInt(node, "AssociatedNetworkPrimitive", id) ? pes.GetAt(id) : nullptr;
        if (!pe)
        {
            return Fail("Bad AssociatedNetworkPrimitive");
        }
        out = std::make_unique<CDrawPE>(*pe);
        // A deleted PE may still have its node; it stays, but is not shown.
        out->Visible = ChildBool(node, "Visible", true) && !pe->IsDeleted();
    }
    else if (drawType == CDrawPrimitive::kGroupNode)
    {
        out = std::make_unique<CDrawGroup>();
        ChildText(node, "Label", out->Label.Text);
        // An absent label and an empty one both become "Group"; an off-view handle keeps its label
        // as read.
        out->Label.Text = out->Label.Text.empty() ? "Group" : out->Label.Text;
        out->Visible = ChildBool(node, "Visible", true);
    }
    else if (drawType == CDrawPrimitive::kOffViewHandle)
    {
        out = std::make_unique<CDrawOffViewHandle>();
        ChildText(node, "Label", out->Label.Text);
    }
    else
    {
        return Fail("Bad Node Type");
    }
    int32_t x = 0, y = 0, group = -1;
    if (!ChildInt(node, "UniqueID", out->UniqueID))
    {
        return Fail("Bad UniqueID");
    }
    // Reported as soon as it is parsed, so the ID is noted even if a later field of this node
    // fails.
    NoteUniqueID(out->UniqueID);
    // The group is optional, but not free in form: absent leaves -1, while an element that is
    // there and holds no number is an error.
    if (node.child("BelongsToGroup") && !ChildInt(node, "BelongsToGroup", group))
    {
        return Fail("Bad BelongsToGroup");
    }
    out->BelongsToGroup = group;
    if (!ChildInt(node, "XPos", x))
    {
        return Fail("Bad XPos");
    }
    if (!ChildInt(node, "YPos", y))
    {
        return Fail("Bad YPos");
    }
    out->SetPosition(x, y);
    return true;
}

// Creates the edge class named by EdgeType, then fills it. Unlike a node, an edge has no optional
// elements: both end types, the four IDs, Visible and the path must all be present.
bool CNetworkMap::ReadEdge(pugi::xml_node node, std::unique_ptr<CDrawEdge>& out)
{
    std::string word;
    CXMLHelper::GetChildText(node, "EdgeType", word);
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
    // Each pair joins an element name to the address of the field it fills, so a single loop body
    // can both store the value and name the element in its error.
    for (auto [name, type] :
         {std::pair{"StartNodeType", &out->StartNodeType}, {"EndNodeType", &out->EndNodeType}})
    {
        // The assignment inside the condition stores the type and tests it at once: 0 counts as an
        // unknown word.
        if (!CXMLHelper::GetChildText(node, name, word) || !(*type = MapFileWords::NodeTypeOf(word)))
        {
            return Fail(std::string("Bad ") + name);
        }
    }
    for (auto [name, value] : {std::pair{"StartNodeUniqueID", &out->StartNodeUniqueID},
                               {"EndNodeUniqueID", &out->EndNodeUniqueID},
                               {"UniqueID", &out->UniqueID},
                               {"AssociatedNetworkPrimitive", &out->AssociatedPrimitive}})
    {
        if (!ChildInt(node, name, *value))
        {
            return Fail(std::string("Bad ") + name);
        }
    }
    NoteUniqueID(out->UniqueID);
    if (!CXMLHelper::GetChildText(node, "Visible", word))
    {
        return Fail("Bad Visible");
    }
    out->Visible = EqualsNoCase(word, "Yes");
    // False because this format gets no guess at the style from the number of points.
    return ReadPath(node, *out, false);
}

// Replaces the edge's points with those in the file, in file order; at least one is needed. The
// points are gathered in a local first, so a bad one leaves the edge's path untouched.
bool CNetworkMap::ReadPath(pugi::xml_node edge, CDrawEdge& out, bool legacy)
{
    const pugi::xml_node path = edge.child("PathPoints");
    if (!path)
    {
        return Fail("Bad PathPoints");
    }
    std::vector<IntPoint> points;
    for (pugi::xml_node point : path.children("Point"))
    {
        IntPoint p;
        if (!AttributeInt(point, "X", p.x))
        {
            return Fail("Bad X Point");
        }
        if (!AttributeInt(point, "Y", p.y))
        {
            return Fail("Bad Y Point");
        }
        points.push_back(p);
    }
    if (points.empty())
    {
        return Fail("No points");
    }
    // A missing Style attribute reads as an empty string in pugixml. When the lookup gives a
    // negative index, a legacy path of 3 points becomes a curve, while one of 2 points, or any
    // path in the newer format, becomes straight.
    const int style = MapFileWords::Find(MapFileWords::kPathStyles, path.attribute("Style").value());
    // Older files may carry no style: a path with bend points is then a curve.
    out.PathStyle =
        style >= 0 ? style : (legacy && points.size() > 2 ? CDrawEdge::kCurve : CDrawEdge::kStraight);
    out.SetPathPoints(points);
    return true;
}

// Older content has no view elements, so the caller supplies the view and this builds its nodes
// and edges from the PEs and connections themselves. ReadPEs and ReadConnections hand back the
// places and path elements needed for that.
bool CNetworkMap::ReadLegacyContent(CNetworkModel& model, pugi::xml_node content, bool templateMap,
                                    CMapView& view)
{
    int32_t width = 0, height = 0;
    const pugi::xml_node info = content.child("MapInfo");
    if (!info || !ChildInt(info, "Width", width) || !ChildInt(info, "Height", height))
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
    // Nodes come before edges, because the edge loop looks up both ends among them. Each place
    // must name a PE that pes holds, since the lookup is dereferenced directly.
    for (const LegacyPlace& place : places)
    {
        auto node = std::make_unique<CDrawPE>(*pes.GetAt(place.pe));
        node->SetPosition(place.x, place.y);
        side.Nodes.Add(std::move(node));
    }
    // Counts live connections only: paths must hold one element for each connection not deleted,
    // in list order. With connections A, B (deleted) and C, A takes paths[0] and C takes paths[1].
    size_t next = 0;
    for (const auto& c : conns)
    {
        if (c->IsDeleted())
        {
            continue;
        }
        auto edge = std::make_unique<CDrawPEConn>();
        if (!ReadPath(paths[next++], *edge, true))
        {
            return false;
        }
        const CDrawNode* start = side.Nodes.FindByPrimitive(c->PE1);
        const CDrawNode* end = side.Nodes.FindByPrimitive(c->PE2);
        edge->AssociatedPrimitive = c->GetID();
        edge->StartNodeType = edge->EndNodeType = CDrawPrimitive::kPENode;
        // An end with no drawn node does not fail the read; the edge gets -1 there.
        edge->StartNodeUniqueID = start ? start->UniqueID : -1;
        edge->EndNodeUniqueID = end ? end->UniqueID : -1;
        side.Edges.Add(std::move(edge));
    }
    return true;
}
