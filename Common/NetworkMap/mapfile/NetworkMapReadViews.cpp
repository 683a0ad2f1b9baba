// Reading the map content of a version 1.7 file (its views with nodes and edges) and the single drawn
// view of older files.
#include "NetworkMap.h"

#include "AttributeReader.h"
#include "ChunkedRun.h"
#include "DrawGroup.h"
#include "DrawGroupConn.h"
#include "DrawOffViewConn.h"
#include "DrawOffViewHandle.h"
#include "DrawPE.h"
#include "DrawPEConn.h"
#include "ElementReader.h"
#include "MapFileWords.h"
#include "NetworkModel.h"
#include "PartedDocument.h"
#include "XMLHelper.h"

#include <algorithm>

// Returns the bitmap for a path, loading it on first use and keeping it in m_bitmaps for later
// calls. m_recentBitmaps holds pointers to entries of m_bitmaps, so that container must not move
// or drop its entries while the pointers are in use. There is no lock here: ReadView reaches this
// through AddNode, in the step that makes objects, and not from the reading threads.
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
    // Flips between slots 0 and 1, so a new path replaces the one stored longer ago: after A and
    // B, path C takes the slot of A. A hit in the loop above leaves the slots as they are.
    m_nextRecent ^= 1;
    return at->second;
}

// The reference from one Bitmap call must stay valid while the other call may insert a new entry.
std::unique_ptr<CDrawNode> CNetworkMap::MakePENode(const CPEPrimitive& pe)
{
    return std::make_unique<CDrawPE>(pe, Bitmap(pe.UnselectedBitmapPath), Bitmap(pe.SelectedBitmapPath));
}

// The active and the template map have the same layout and differ only in the lists they fill.
bool CNetworkMap::ReadContent17(CNetworkModel& model, pugi::xml_node content, bool templateMap)
{
    if (!content)
    {
        return Fail("Bad ActiveMap");
    }
    CPEList& pes = templateMap ? model.TemplatePEs : model.ActivePEs;
    CConnectionList& conns = templateMap ? model.TemplateConnections : model.ActiveConnections;
    // The order matters: connections are read against the PEs, and PE nodes in the views look up
    // their PE in the same list. The first step that fails stops the rest. The null arguments are
    // where ReadLegacyContent collects positions and paths, which here come from the views.
    return ReadPEs(content, pes, nullptr) && ReadConnections(content, pes, conns, nullptr) &&
           ReadViews(model, content, templateMap);
}

// A missing ViewList is an error, but one without View children is accepted. Views read before a
// failing one stay in the model.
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

// What a node element holds, read on any thread. The drawing object is made from it on the calling thread,
// since making one takes an ID from the program's generator.
struct CNetworkMap::NodeRecord
{
    uint16_t drawType = 0;
    // Not owned: points into the PE list given to ReadNode, which must outlive the record.
    const CPEPrimitive* pe = nullptr;
    bool visible = true;
    bool hasLabel = false;
    std::string label;
    int32_t uniqueID = 0;
    // Stays -1 when the element has no BelongsToGroup.
    int32_t group = -1;
    int32_t x = 0;
    int32_t y = 0;
    const char* typeFailure = nullptr; // found before the object would be made
    const char* failure = nullptr;     // found after
};

// The same for an edge.
struct CNetworkMap::EdgeRecord
{
    uint16_t edgeType = 0;
    uint16_t startType = 0;
    uint16_t endType = 0;
    int32_t startID = 0;
    int32_t endID = 0;
    int32_t uniqueID = 0;
    int32_t primitive = 0;
    bool visible = false;
    int32_t style = 0;
    std::vector<IntPoint> points;
    bool typeFailed = false;
    // A string, unlike in NodeRecord, because some messages are put together from the field name.
    // Empty means no failure.
    std::string failure;
};

// Reads one view for one side of the map. The active and template content share a CMapView when
// their ViewID is equal, so the second one read fills the other side and overwrites the name and
// description.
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
    // A new view is owned here until everything has been read, so a failure discards it. An
    // existing view is changed in place and keeps what was set before the failure.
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
    std::vector<pugi::xml_node> elements = m_document->Children(node.Child("NodeList"), "Node");
    const size_t nodeCount = elements.size();
    const std::vector<pugi::xml_node> edgeElements =
        m_document->Children(node.Child("EdgeList"), "Edge");
    // Nodes and edges share one index range so they can be split into chunks together: an index
    // below nodeCount is a node, and the rest are edges at index minus nodeCount.
    elements.insert(elements.end(), edgeElements.begin(), edgeElements.end());
    // The records are read on several threads; the objects are made in order up to the first failure.
    std::vector<NodeRecord> nodes(nodeCount);
    // Both vectors get their full size before the threads start, so each element has its own slot
    // and nothing is reallocated while others write.
    std::vector<EdgeRecord> edges(elements.size() - nodeCount);
    constexpr size_t kChunk = 64;
    const auto end = [&](size_t chunk) { return std::min(elements.size(), (chunk + 1) * kChunk); };
    bool ok = true;
    // The division rounds up: 150 elements give 213 / 64 = 3 chunks, the last covering 128 to 149,
    // and no elements give 0 chunks.
    RunChunks((elements.size() + kChunk - 1) / kChunk, ReadThreadCount(elements.size()),
              [&](size_t chunk)
              {
                  for (size_t i = chunk * kChunk; i < end(chunk); ++i)
                  {
                      // This part may run on several threads, so it writes only to the record of
                      // element i and stores failures there instead of calling Fail.
                      i < nodeCount ? ReadNode(CElementReader(elements[i]), pes, nodes[i])
                                    : ReadEdge(CElementReader(elements[i]), edges[i - nodeCount]);
                  }
              },
              [&](size_t chunk)
              {
                  for (size_t i = chunk * kChunk; ok && i < end(chunk); ++i)
                  {
                      ok = i < nodeCount ? AddNode(nodes[i], side) : AddEdge(edges[i - nodeCount], side);
                  }
                  return ok;
              });
    if (!ok)
    {
        return false;
    }
    // Added only after all nodes and edges succeeded. An existing view is already in the list.
    if (created)
    {
        model.Views.Add(std::move(created));
    }
    return true;
}

void CNetworkMap::ReadNode(const CElementReader& node, const CPEList& pes, NodeRecord& out)
{
    std::string type;
    node.Trimmed("Type", type);
    out.drawType = MapFileWords::NodeTypeOf(type);
    if (out.drawType == CDrawPrimitive::kPENode)
    {
        int32_t id = -1;
        // A missing or unreadable ID and an ID without a PE both end as null and give the same
        // message.
        out.pe = node.Int("AssociatedNetworkPrimitive", id) ? pes.GetAt(id) : nullptr;
        if (!out.pe)
        {
            out.typeFailure = "Bad AssociatedNetworkPrimitive";
            return;
        }
        // A deleted PE may still have its node; it stays, but is not shown.
        out.visible = node.Bool("Visible", true) && !out.pe->IsDeleted();
    }
    else if (out.drawType == CDrawPrimitive::kGroupNode || out.drawType == CDrawPrimitive::kOffViewHandle)
    {
        out.hasLabel = node.Text("Label", out.label);
        out.visible = node.Bool("Visible", true);
    }
    else
    {
        out.typeFailure = "Bad Node Type";
        return;
    }
    // The first check that fails supplies the message. BelongsToGroup may be absent, but if
    // present it must be readable.
    out.failure = !node.Int("UniqueID", out.uniqueID) ? "Bad UniqueID"
                  : node.Has("BelongsToGroup") && !node.Int("BelongsToGroup", out.group)
                      ? "Bad BelongsToGroup"
                  : !node.Int("XPos", out.x) ? "Bad XPos"
                  : !node.Int("YPos", out.y) ? "Bad YPos"
                                             : nullptr;
}

// Failures are reported in two steps: a type failure before an object is made, any other after it,
// when the constructor has already run and taken its ID.
bool CNetworkMap::AddNode(const NodeRecord& record, CMapView::MapSide& side)
{
    std::unique_ptr<CDrawNode> out;
    if (record.typeFailure)
    {
        return Fail(record.typeFailure);
    }
    if (record.drawType == CDrawPrimitive::kPENode)
    {
        out = MakePENode(*record.pe);
        out->Visible = record.visible;
    }
    else if (record.drawType == CDrawPrimitive::kGroupNode)
    {
        out = std::make_unique<CDrawGroup>();
        // A missing and an empty label both become "Group"; the off-view handle below accepts an
        // empty label as it is.
        out->Label.Text = record.hasLabel && !record.label.empty() ? record.label : "Group";
        out->Visible = record.visible;
    }
    else
    {
        out = std::make_unique<CDrawOffViewHandle>();
        if (record.hasLabel)
        {
            out->Label.Text = record.label;
        }
    }
    if (record.failure)
    {
        return Fail(record.failure);
    }
    // The ID from the file replaces the one taken at construction, since edges refer to nodes by
    // the file's IDs.
    out->UniqueID = record.uniqueID;
    NoteUniqueID(out->UniqueID);
    out->BelongsToGroup = record.group;
    out->SetPosition(record.x, record.y);
    side.Nodes.Add(std::move(out));
    return true;
}

void CNetworkMap::ReadEdge(const CElementReader& node, EdgeRecord& out)
{
    std::string word;
    node.Trimmed("EdgeType", word);
    out.edgeType = MapFileWords::EdgeTypeOf(word);
    if (out.edgeType != CDrawPrimitive::kPEConnEdge && out.edgeType != CDrawPrimitive::kOffViewConnEdge &&
        out.edgeType != CDrawPrimitive::kGroupConnEdge)
    {
        out.typeFailed = true;
        out.failure = "Bad EdgeType";
        return;
    }
    // Only the first entry names its type, and the list's element type is deduced from it, so it
    // must stay spelled out.
    for (auto [name, type] :
         {CElementReader::Field<uint16_t>{"StartNodeType", &out.startType}, {"EndNodeType", &out.endType}})
    {
        // A node type of 0 means the word was not recognised.
        if (!node.Trimmed(name, word) || !(*type = MapFileWords::NodeTypeOf(word)))
        {
            out.failure = std::string("Bad ") + name.Text;
            return;
        }
    }
    for (auto [name, value] : {CElementReader::Field<int32_t>{"StartNodeUniqueID", &out.startID},
                               {"EndNodeUniqueID", &out.endID},
                               {"UniqueID", &out.uniqueID},
                               {"AssociatedNetworkPrimitive", &out.primitive}})
    {
        if (!node.Int(name, *value))
        {
            out.failure = std::string("Bad ") + name.Text;
            return;
        }
    }
    // Edges must state Visible, whereas nodes without it count as visible.
    if (!node.Has("Visible"))
    {
        out.failure = "Bad Visible";
        return;
    }
    out.visible = node.Bool("Visible", false);
    if (const char* failure = ReadPathPoints(node.Child("PathPoints"), false, out.points, out.style))
    {
        out.failure = failure;
    }
}

bool CNetworkMap::AddEdge(const EdgeRecord& record, CMapView::MapSide& side)
{
    std::unique_ptr<CDrawEdge> out;
    if (record.typeFailed)
    {
        return Fail(record.failure);
    }
    switch (record.edgeType)
    {
    case CDrawPrimitive::kPEConnEdge:
        out = std::make_unique<CDrawPEConn>();
        break;
    case CDrawPrimitive::kOffViewConnEdge:
        out = std::make_unique<CDrawOffViewConn>();
        break;
    // ReadEdge lets only three edge types through, so this is kGroupConnEdge. A new type needs a
    // case here as well as in that check.
    default:
        out = std::make_unique<CDrawGroupConn>();
        break;
    }
    if (!record.failure.empty())
    {
        return Fail(record.failure);
    }
    out->StartNodeType = record.startType;
    out->EndNodeType = record.endType;
    out->StartNodeUniqueID = record.startID;
    out->EndNodeUniqueID = record.endID;
    out->UniqueID = record.uniqueID;
    out->AssociatedPrimitive = record.primitive;
    NoteUniqueID(out->UniqueID);
    out->Visible = record.visible;
    out->PathStyle = record.style;
    out->SetPathPoints(record.points);
    side.Edges.Add(std::move(out));
    return true;
}

// Returns null on success, otherwise the message. It does not call Fail, so ReadEdge can use it on
// a reading thread. Points are appended, so the caller must pass an empty vector for the "No
// points" check to work.
const char* CNetworkMap::ReadPathPoints(pugi::xml_node path, bool legacy, std::vector<IntPoint>& points,
                                        int32_t& style)
{
    if (!path)
    {
        return "Bad PathPoints";
    }
    for (pugi::xml_node point : path.children("Point"))
    {
        IntPoint p;
        CAttributeReader attributes(point);
        if (!attributes.Int("X", p.x))
        {
            return "Bad X Point";
        }
        if (!attributes.Int("Y", p.y))
        {
            return "Bad Y Point";
        }
        points.push_back(p);
    }
    if (points.empty())
    {
        return "No points";
    }
    // The index in kPathStyles is used directly as the style, so the table's order must match the
    // CDrawEdge constants. Without a known style, three points give a curve in an older file but a
    // straight line in a 1.7 file.
    const int found = MapFileWords::Find(MapFileWords::kPathStyles, path.attribute("Style").value());
    // Older files may carry no style: a path with bend points is then a curve.
    style = found >= 0 ? found : (legacy && points.size() > 2 ? CDrawEdge::kCurve : CDrawEdge::kStraight);
    return nullptr;
}

// Wraps ReadPathPoints for the calling thread. The edge is left untouched on failure.
bool CNetworkMap::ReadPath(pugi::xml_node path, CDrawEdge& out, bool legacy)
{
    std::vector<IntPoint> points;
    int32_t style = 0;
    if (const char* failure = ReadPathPoints(path, legacy, points, style))
    {
        return Fail(failure);
    }
    out.PathStyle = style;
    out.SetPathPoints(points);
    return true;
}

// Builds the nodes and edges of the single view from the PEs and connections themselves. Nodes
// keep the IDs they got at construction, and edges are linked through them.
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
    // All nodes must be in the side before the edges are made, because the edges search it for
    // their ends.
    for (const LegacyPlace& place : places)
    {
        auto node = MakePENode(*pes.GetAt(place.pe));
        node->SetPosition(place.x, place.y);
        side.Nodes.Add(std::move(node));
    }
    // Counts only connections that are not deleted, so ReadConnections must deliver one path for
    // each of these, in list order. With A, deleted B and C, A takes paths[0] and C takes
    // paths[1].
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
        // An end whose PE has no node in this view is stored as -1, and the edge is still added.
        edge->StartNodeUniqueID = start ? start->UniqueID : -1;
        edge->EndNodeUniqueID = end ? end->UniqueID : -1;
        side.Edges.Add(std::move(edge));
    }
    return true;
}
