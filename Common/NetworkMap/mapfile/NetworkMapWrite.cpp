// Writing the map file, version 1.7. The writer never writes a value its own reader refuses, so a map
// saved by this program always opens again.
#include "NetworkMap.h"

#include "ChunkedRun.h"
#include "MapFileWords.h"
#include "NetworkModel.h"
#include "PipedFileWriter.h"
#include "SafeFile.h"
#include "SettingsStore.h"
#include "StringPrintf.h"
#include "UserPrompt.h"
#include "Version.h"
#include "XmlLineWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The letters are joined in the fixed order P, B, M, S, whatever the order of the bits, so a PE
// with the memory and processor bits gives "PM". Bits outside these four leave no trace in the
// word.
std::string TypeWord(uint32_t flags)
{
    // The whole value is compared, not one bit of it: a PE that carries more than kNull falls
    // through to the letters below.
    if (flags == CPEPrimitive::kNull)
    {
        return "Null";
    }
    std::string letters;
    for (auto [flag, letter] : {std::pair{CPEPrimitive::kProcessor, 'P'},
                                {CPEPrimitive::kBridge, 'B'},
                                {CPEPrimitive::kMemory, 'M'},
                                {CPEPrimitive::kSwitch, 'S'}})
    {
        if (flags & flag)
        {
            letters += letter;
        }
    }
    // A PE without any known type bit is stored as Unknown; an empty type word would not read back.
    return letters.empty() ? "Unknown" : letters;
}

// The secondary IDs of one size: their count (the model holds two) and each ID.
void WriteVDIDs(CXmlLineWriter& w, const char* countName, const char* idPrefix, uint16_t count,
                const std::array<uint16_t, CPEPrimitive::kMaxVDIDs>& ids)
{
    // The clamped number is used both as the stored count and as the loop bound, so the count
    // matches the entries that follow it and the array is not read past its end. A count of 5 with
    // room for two IDs writes 2 and two IDs.
    const int written = std::min<int>(count, CPEPrimitive::kMaxVDIDs);
    w.Int(countName, written);
    for (int i = 0; i < written; ++i)
    {
        // The position becomes part of the element name: the prefix VDID_ShortID_ gives
        // VDID_ShortID_0 and then VDID_ShortID_1.
        w.Int(idPrefix + std::to_string(i), ids[size_t(i)]);
    }
}

// The multicast destination IDs of one size that are present (bit 31 set).
void WriteMCastSlots(CXmlLineWriter& w, const char* name, const std::array<uint32_t, 2>& slots)
{
    for (int i = 0; i < 2; ++i)
    {
        if (slots[size_t(i)] & 0x80000000u)
        {
            // Only the low 16 bits are written as the ID, so a slot of 0x80001234 gives ID 4660.
            // Index keeps the slot's place, because a slot that is not present writes nothing:
            // with only the second one set, the single element says Index 1.
            w.Start(name).Attr("ID", slots[size_t(i)] & 0xFFFF).Attr("Index", i).End();
        }
    }
}

// The stored NumLocalPorts, the length of the port list and the size estimate all take the number
// from here, so they agree even when the model's number is out of range. A negative number counts
// as 0.
int PortCount(const CPEPrimitive& pe)
{
    return std::clamp(pe.NumLocalPorts, 0, CPEPrimitive::kMaxPorts);
}

// The pieces a save hands to its writing thread: small enough to stay in the cache while they are made,
// large enough to keep the hand-overs few.
constexpr size_t kPieceSize = size_t(256) << 10;

// Writes items 0 .. count - 1 of a long list on several threads: each run of items is made into text of
// its own, at the writer's level, and the runs are handed to the writer in order. The items are only read.
template <typename WriteItem>
void WriteItems(CXmlLineWriter& w, size_t count, const WriteItem& writeItem)
{
    // The items are dealt out in chunks of kChunk, and each chunk's own writer collects its text
    // in pieces of kChunkPiece bytes. Neither number changes the resulting text, only how the work
    // is divided.
    constexpr size_t kItemsPerThread = 256;
    constexpr size_t kChunk = 64;
    constexpr size_t kChunkPiece = size_t(64) << 10;
    const int threads = ThreadsFor(count, kItemsPerThread);
    // With one thread the items go straight into w, without a text of their own in between.
    if (threads == 1)
    {
        for (size_t i = 0; i < count; ++i)
        {
            writeItem(w, i);
        }
        return;
    }
    // The division rounds up so that a last, partly filled chunk gets its text too: 130 items make
    // (130 + 63) / 64 = 3 chunks of 64, 64 and 2. The vector has its full size before the threads
    // start and does not grow, so each thread can keep a reference to its own string.
    std::vector<std::string> texts((count + kChunk - 1) / kChunk);
    // The first function makes a chunk's text and may run on several threads at once, so it
    // touches only texts[c] and its own writer. Only the second one writes to w.
    RunChunks(
        texts.size(), threads,
        [&](size_t c)
        {
            std::string& text = texts[c];
            // The part starts at the level w has now, so its lines are indented as if w had
            // written them. This relies on writeItem closing each element it opens, as the next
            // chunk starts from the same level.
            CXmlLineWriter part(
                kChunkPiece, [&text](std::string& piece) { text.append(piece); }, w.Level());
            // The upper bound is cut to count for the last chunk: with 130 items, chunk 2 covers
            // 128 and 129 only.
            for (size_t i = c * kChunk; i < std::min(count, (c + 1) * kChunk); ++i)
            {
                writeItem(part, i);
            }
            // What the part still holds has to reach texts[c] before the chunk is finished, or the
            // end of the run would be absent when its text is handed over.
            part.Flush();
        },
        [&](size_t c)
        {
            w.Lines(texts[c]);
            // Swapping with an empty string gives the memory back at once, where clear() would
            // keep the capacity. A long list thus does not hold the text of all its chunks until
            // the end.
            std::string().swap(texts[c]);
            return true;
        });
}

// A generous guess at the size of the file, so that its text is never moved while it grows; reserved
// pages that are never written cost nothing.
size_t EstimatedSize(const CNetworkModel& model)
{
    // The factors are rough bytes per item. A guess that turns out too low does no harm to the
    // result: the string grows and its text is copied.
    size_t size =
        4096 + size_t(model.ActiveConnections.GetCount() + model.TemplateConnections.GetCount()) * 256;
    for (const CPEList* pes : {&model.ActivePEs, &model.TemplatePEs})
    {
        for (const auto& pe : *pes)
        {
            // A PE with 4 ports and 10 registers counts as 2048 + 1024 + 1280 = 4352 bytes, before
            // its routing tables.
            size += 2048 + size_t(PortCount(*pe)) * 256 + size_t(pe->RegisterValues.GetCount()) * 128;
            pe->ForEachRoutingTable([&size](int, const CRoutingTable& table)
                                    { size += 64 + size_t(table.GetRouteCount()) * 64; });
        }
    }
    for (const auto& view : model.Views)
    {
        // Both sides are counted, although WriteDocument leaves out the template map when it has
        // neither PEs nor connections; the guess is then merely larger.
        for (const CMapView::MapSide* side : {&view->Active, &view->Template})
        {
            size += size_t(side->Nodes.GetCount()) * 384;
            for (const auto& edge : side->Edges)
            {
                size += 768 + edge->GetPathPoints().size() * 64;
            }
        }
    }
    return size;
}
} // namespace

void CNetworkMap::WritePEIdentity(CXmlLineWriter& w, const CPEPrimitive& pe)
{
    // A deleted PE is still written in full and in its place. Connections and PE nodes refer to
    // PEs by number, and leaving one out would shift the numbers of those after it.
    if (pe.IsDeleted())
    {
        w.Bool("Deleted", true);
    }
    w.Text("UniqueID", pe.UniqueID);
    w.Int("DeviceID", pe.DeviceID);
    w.Int("ManufID", pe.VendorID);
    w.Bool("UsesDestID", pe.UsesDestID);
    w.Bool("HasPerPortRoutingTables", pe.HasPerPortRoutingTables);
    w.Int("ShortDestID", pe.ShortDestID);
    w.Int("VDID_Caps", pe.VDID_Caps);
    w.Int("VDID_NumSecondaryIDs", pe.VDID_NumSecondaryIDs);
    w.Int("VDID_Impl", pe.VDID_Impl);
    WriteVDIDs(w, "VDID_NumShortIDs", "VDID_ShortID_", pe.VDID_NumShortIDs, pe.VDID_ShortIDs);
    w.Int("OrigShortDestID", pe.OrigShortDestID);
    // The long IDs and their secondary IDs depend on this flag, while the long multicast IDs below
    // do not: they go by the presence bit of each slot.
    if (pe.HasLongDestID)
    {
        w.Int("LongDestID", pe.LongDestID);
        w.Int("OrigLongDestID", pe.OrigLongDestID);
        WriteVDIDs(w, "VDID_NumLongIDs", "VDID_LongID_", pe.VDID_NumLongIDs, pe.VDID_LongIDs);
    }
    WriteMCastSlots(w, "ShortMCastDestID", pe.ShortMCastDestID);
    WriteMCastSlots(w, "LongMCastDestID", pe.LongMCastDestID);
    w.Text("Comment", pe.Comment);
    w.Text("CommonName", pe.CommonName);
    w.Raw("Type", TypeWord(pe.TypeFlags));
    w.Text("Symbol", pe.Symbol);
    // The clamped count is stored rather than the model's own, so that it equals the number of
    // PortInfo elements WritePEPorts makes.
    w.Int("NumLocalPorts", PortCount(pe));
}

void CNetworkMap::WriteMulticast(CXmlLineWriter& w, const CMulticastInfo& mc)
{
    // Unknown capabilities write no element at all, whereas a PE known not to support multicast
    // gets one holding only SupportsMulticast. The two cases stay distinct in the file.
    if (mc.CapsKnown)
    {
        w.Open("MulticastCaps");
        w.Bool("SupportsMulticast", mc.SupportsMulticast);
        if (mc.SupportsMulticast)
        {
            w.Bool("SupportsSimpleAssociation", mc.SimpleAssociation);
            w.Bool("SupportsBlockAssociation", mc.BlockAssociation);
            w.Bool("SupportsPerPortAssociation", mc.PerPortAssociation);
            w.Int("MaxAssocationsPerMask", mc.MaxAssociationsPerMask);
            w.Int("MaxMasks", mc.MaxMasks);
            w.Bool("NeedsRoutes", mc.NeedsRoutes);
        }
        w.Close("MulticastCaps");
    }
    if (mc.GetMaskCount() > 0)
    {
        w.Open("MulticastMasks");
        for (int i = 0; i < mc.GetMaskCount(); ++i)
        {
            const CMulticastMask& mask = *mc.GetMask(i);
            w.Open("Mask");
            w.Int("MaskID", mask.MaskID);
            // The destination IDs and the ports of a mask are two separate runs of repeated
            // elements, not pairs. Either run may be empty, which leaves just the MaskID and the
            // other run.
            for (int32_t id : mask.DestIDs)
            {
                w.Int("DestID", id);
            }
            for (int32_t port : mask.Ports)
            {
                w.Int("Port", port);
            }
            w.Close("Mask");
        }
        w.Close("MulticastMasks");
    }
}

void CNetworkMap::WritePEPorts(CXmlLineWriter& w, const CPEPrimitive& pe)
{
    w.Open("PortInfoList");
    // Each port gets an element, even one of unknown type. No port number is written, so an
    // entry's place in the list is what tells which port it belongs to.
    for (int p = 0; p < PortCount(pe); ++p)
    {
        const PortInfo& port = pe.Ports[size_t(p)];
        w.Open("PortInfo");
        w.Raw("Type", port.PortType == PortInfo::kSerial     ? "Serial"
                      : port.PortType == PortInfo::kParallel ? "Parallel"
                                                             : "Unknown");
        if (port.PortType == PortInfo::kSerial)
        {
            for (auto [name, value] : {std::pair{"InitialWidth", port.InitialWidth},
                                       {"CurrentWidth", port.CurrentWidth},
                                       {"CurrentLane", port.CurrentLane},
                                       {"OverrideWidth", port.OverrideWidth}})
            {
                // 0xFF stands for a value that is not there, and its element is left out. A 0 is a
                // real value here and is written.
                if (value != 0xFF)
                {
                    w.Int(name, value);
                }
            }
            if (port.PoweredDown)
            {
                w.Bool("PoweredDown", true);
            }
            // Here it is 0 that means no value, unlike the widths above.
            if (port.SpeedMHz != 0)
            {
                w.Start("Speed").Attr("Units", "MHz").EndWith(port.SpeedMHz);
            }
        }
        w.Close("PortInfo");
    }
    w.Close("PortInfoList");
}

void CNetworkMap::WritePETables(CXmlLineWriter& w, const CPEPrimitive& pe)
{
    if (pe.IsProbeHost)
    {
        const int kind = pe.ConnectionType;
        // Kinds count from 1 and the table from 0: kind 1 takes the first word and kind 9 the
        // ninth. Kinds such as 0 or 10 become "Unknown" instead of reading outside the table.
        w.Raw("ConnectionType",
              kind >= 1 && kind <= 9 ? MapFileWords::kConnectionTypes[size_t(kind - 1)] : "Unknown");
        std::string address;
        CXmlLineWriter::AppendHex(address, pe.ServerAddress, 8, false);
        w.Raw("TarnwickServerAddress", address);
    }
    WriteRegisters(w, pe.RegisterValues);
    if (pe.HasDefaultPort())
    {
        w.Int("DefaultPort", pe.GetDefaultPort());
    }
    pe.ForEachRoutingTable([&w](int slot, const CRoutingTable& table) { WriteRoutingTable(w, slot, table); });
}

void CNetworkMap::WriteRegisters(CXmlLineWriter& w, const CPERegisterValueList& values)
{
    // An empty list writes no element, unlike PortInfoList and ConnectionList, which are written
    // even when empty.
    if (values.GetCount() > 0)
    {
        w.Open("Registers");
        for (const auto& value : values)
        {
            w.Start("Register");
            // A register is placed either by a pair of addresses, marked with MemSpace, or by a
            // single Offset. The MemSpace attribute is absent in the second case, and that is what
            // tells the two forms apart.
            if (value->MemSpace)
            {
                w.Attr("MemSpace", "IO").HexAttr("LocalAddr", value->LocalAddr, 1, "0x");
                w.HexAttr("RIO_Addr", value->RIOAddr, 1, "0x");
            }
            else
            {
                w.HexAttr("Offset", value->Offset, 5);
            }
            w.EndWithHex(value->Value, 8);
        }
        w.Close("Registers");
    }
}

void CNetworkMap::WriteRoutingTable(CXmlLineWriter& w, int slot, const CRoutingTable& table)
{
    // The start tag is finished but the element stays open for the routes, until the Close at the
    // end. A table without routes still leaves its element, so its slot is not lost.
    w.Start("RoutingTable").Attr("Port", slot).EndOpen();
    for (int n = 0; n < table.GetRouteCount(); ++n)
    {
        const CRouteEntry& e = *table.EntryAt(n);
        const char* type = e.Type == CRouteEntry::kPortRoute        ? "Port"
                           : e.Type == CRouteEntry::kMulticastRoute ? "Multicast"
                           : e.Type == CRouteEntry::kSpecialRoute   ? "Special"
                                                                    : nullptr;
        // A route of any other type has no word in the file and is skipped, which also keeps a
        // null pointer from reaching the Type attribute below.
        if (!type)
        {
            continue;
        }
        w.Start("Route").Attr("DestID", e.DestID).Attr("Port", e.Port).Attr("Type", type);
        if (e.Type == CRouteEntry::kSpecialRoute)
        {
            w.Attr("SpecialType", e.SpecialType);
        }
        w.End();
    }
    w.Close("RoutingTable");
}

// WriteItems may call this on several threads at once, so it and the methods it calls must only
// read the model and write to nothing but the writer they are given.
void CNetworkMap::WritePE(CXmlLineWriter& w, const CPEPrimitive& pe)
{
    w.Open("PE");
    WritePEIdentity(w, pe);
    WriteMulticast(w, pe.Multicast);
    WritePEPorts(w, pe);
    WritePETables(w, pe);
    w.Close("PE");
}

void CNetworkMap::WriteConnections(CXmlLineWriter& w, const CConnectionList& conns, int peCount)
{
    w.Open("ConnectionList");
    for (const auto& c : conns)
    {
        // A connection to a PE the map does not have would make the whole file unreadable; it is kept
        // in its place, marked deleted, so the IDs of the later connections stay as they are.
        const bool endsExist = c->PE1 >= 0 && c->PE1 < peCount && c->PE2 >= 0 && c->PE2 < peCount;
        w.Open("Connection");
        // With 3 PEs the valid ends are 0 to 2, so a connection to PE 3 is marked deleted. Only
        // the file gets the mark; the model is left as it is.
        if (c->IsDeleted() || !endsExist)
        {
            w.Bool("Deleted", true);
        }
        w.Start("PE1").Attr("Port", c->PE1Port).EndWith(c->PE1);
        w.Start("PE2").Attr("Port", c->PE2Port).EndWith(c->PE2);
        w.Text("Status", c->StatusText);
        w.Close("Connection");
    }
    w.Close("ConnectionList");
}

// The node type decides which elements appear. A PE node has its associated PE but no label, and
// an off-view handle has neither visibility nor group. As with WritePE, several threads may be in
// here at once.
void CNetworkMap::WriteNode(CXmlLineWriter& w, const CDrawNode& node)
{
    w.Open("Node");
    w.Int("UniqueID", node.UniqueID);
    w.Raw("Type", MapFileWords::NodeTypeWord(node.DrawType));
    if (node.DrawType != CDrawPrimitive::kPENode && !node.Label.Text.empty())
    {
        w.Text("Label", node.Label.Text);
    }
    if (node.DrawType != CDrawPrimitive::kOffViewHandle)
    {
        w.Bool("Visible", node.Visible);
    }
    if (node.DrawType == CDrawPrimitive::kPENode)
    {
        w.Int("AssociatedNetworkPrimitive", node.AssociatedPrimitive);
    }
    // A group of -1 means that the node belongs to none, and the element is left out.
    if (node.DrawType != CDrawPrimitive::kOffViewHandle && node.BelongsToGroup != -1)
    {
        w.Int("BelongsToGroup", node.BelongsToGroup);
    }
    w.Int("XPos", node.X);
    w.Int("YPos", node.Y);
    w.Close("Node");
}

// The ends are named by node type and unique ID, not by place in the node list, so the nodes
// WriteView leaves out do not shift what an edge refers to.
void CNetworkMap::WriteEdge(CXmlLineWriter& w, const CDrawEdge& edge)
{
    w.Open("Edge");
    w.Int("UniqueID", edge.UniqueID);
    w.Raw("StartNodeType", MapFileWords::NodeTypeWord(edge.StartNodeType));
    w.Int("StartNodeUniqueID", edge.StartNodeUniqueID);
    w.Raw("EndNodeType", MapFileWords::NodeTypeWord(edge.EndNodeType));
    w.Int("EndNodeUniqueID", edge.EndNodeUniqueID);
    w.Raw("EdgeType", MapFileWords::EdgeTypeWord(edge.DrawType));
    w.Bool("Visible", edge.Visible);
    w.Int("AssociatedNetworkPrimitive", edge.AssociatedPrimitive);
    // The clamp keeps the index inside the table of style words: -1 takes the first style and 7
    // the third.
    const int style = std::clamp(edge.PathStyle, 0, 2);
    w.Start("PathPoints").Attr("Style", MapFileWords::kPathStyles[size_t(style)]).EndOpen();
    for (const IntPoint& p : edge.GetPathPoints())
    {
        w.Start("Point").Attr("X", p.x).Attr("Y", p.y).End();
    }
    w.Close("PathPoints");
    w.Close("Edge");
}

void CNetworkMap::WriteView(CXmlLineWriter& w, const CMapView& view, bool templateMap, int peCount)
{
    // Only the size, nodes and edges differ between the two maps. The name, description and ID
    // belong to the view itself and are written the same in both.
    const CMapView::MapSide& side = view.Side(templateMap);
    w.Open("View");
    w.Int("ViewWidth", side.Width);
    w.Int("ViewHeight", side.Height);
    w.Text("ViewName", view.ViewName);
    w.Text("ViewDesc", view.ViewDesc);
    w.Int("ViewID", view.ViewID);
    w.Open("NodeList");
    WriteItems(w, size_t(side.Nodes.GetCount()),
               [&side, peCount](CXmlLineWriter& out, size_t i)
               {
                   // A PE node needs its PE to read back.
                   const CDrawNode& node = *side.Nodes.ElementAt(int(i));
                   // Other node types pass without a look at AssociatedPrimitive. For a PE node
                   // and 3 PEs, the numbers 0 to 2 pass, while -1 and 3 leave the node out.
                   if (node.DrawType != CDrawPrimitive::kPENode ||
                       (node.AssociatedPrimitive >= 0 && node.AssociatedPrimitive < peCount))
                   {
                       WriteNode(out, node);
                   }
               });
    w.Close("NodeList");
    w.Open("EdgeList");
    WriteItems(w, size_t(side.Edges.GetCount()),
               [&side](CXmlLineWriter& out, size_t i)
               {
                   const CDrawEdge& edge = *side.Edges.ElementAt(int(i));
                   if (!edge.GetPathPoints().empty()) // a path without points does not read back
                   {
                       WriteEdge(out, edge);
                   }
               });
    w.Close("EdgeList");
    w.Close("View");
}

void CNetworkMap::WriteContent(CXmlLineWriter& w, const CNetworkModel& model, bool templateMap)
{
    // Active and template PEs are numbered separately. The count handed to the connections and
    // views below has to come from this same list, or valid ends would be refused and invalid ones
    // let through.
    const CPEList& pes = templateMap ? model.TemplatePEs : model.ActivePEs;
    w.Open("PEList");
    WriteItems(w, size_t(pes.GetCount()),
               [&pes](CXmlLineWriter& out, size_t i) { WritePE(out, *pes.ElementAt(int(i))); });
    w.Close("PEList");
    WriteConnections(w, templateMap ? model.TemplateConnections : model.ActiveConnections, pes.GetCount());
    w.Open("ViewList");
    for (const auto& view : model.Views)
    {
        WriteView(w, *view, templateMap, pes.GetCount());
    }
    w.Close("ViewList");
}

void CNetworkMap::WriteWatchItem(CXmlLineWriter& w, const CWatchItem& item)
{
    // A number outside the table falls back to its first word, so the element always holds a word
    // from the table. The table must not be empty.
    auto word = [](const auto& words, int32_t n)
    { return n >= 0 && size_t(n) < words.size() ? words[size_t(n)] : words[0]; };
    w.Open("WatchItem");
    // The index is not checked here: the caller must have made sure that ConditionType lies within
    // the table, as WriteDocument does before each call.
    w.Raw("Type", MapFileWords::kWatchTypes[size_t(item.ConditionType)]);
    w.Int("PEID", item.PEID);
    w.Int("DestID", item.DestID);
    w.Text("RegName", item.RegName);
    w.Int("RegOffset", item.RegOffset);
    w.Text("BFName", item.BFName);
    w.Int("NumBits", item.NumBits);
    w.Int("LSB", item.LSB);
    w.Int("MSB", item.MSB);
    for (auto [name, value] : {std::pair{"OldValue", item.OldValue},
                               {"NewValue", item.NewValue},
                               {"Param1", item.Param1},
                               {"Param2", item.Param2}})
    {
        // The values are written as signed numbers, so 0xFFFFFFFF appears as -1.
        w.Int(name, int32_t(value));
    }
    w.Raw("Log", word(MapFileWords::kWatchLogs, item.Log));
    w.Int("UpdatePeriod", item.UpdatePeriod);
    w.Raw("Action", word(MapFileWords::kWatchActions, item.ActionType));
    w.Close("WatchItem");
}

void CNetworkMap::WriteScripts(CXmlLineWriter& w, const CNetworkModel& model)
{
    // Both script lists leave no element when they are empty, while WatchList is written in any
    // case.
    if (model.EventScripts.GetCount() > 0)
    {
        w.Open("EventScripts");
        for (const auto& item : model.EventScripts)
        {
            w.Open("EventScriptItem");
            w.Int("EventID", item->EventID);
            w.Text("MethodName", item->MethodName);
            w.Text("ScriptFile", item->ScriptFile);
            w.Text("Language", item->Language);
            w.Bool("Enabled", item->Enabled);
            w.Close("EventScriptItem");
        }
        w.Close("EventScripts");
    }
    if (model.MenuScripts.GetCount() > 0)
    {
        w.Open("MenuScripts");
        for (const auto& item : model.MenuScripts)
        {
            w.Open("MenuScriptItem");
            w.Text("MenuItemName", item->MenuItemName);
            w.Text("MethodName", item->MethodName);
            w.Text("ScriptFile", item->ScriptFile);
            w.Text("Language", item->Language);
            w.Close("MenuScriptItem");
        }
        w.Close("MenuScripts");
    }
}

void CNetworkMap::WriteDocument(CXmlLineWriter& w, const CNetworkModel& model)
{
    w.Line("<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
    w.Line("<!-- Tarnwick Network Map -->");
    std::string version;
    // The patch number is padded to three digits, so 2, 1 and 7 give 2.1.007 followed by the
    // version text in brackets. The result is escaped here because it is set into the ready-made
    // attribute text of the root element below.
    CXmlLineWriter::AppendEscaped(version, StringPrintf("%d.%d.%03d(%s)", TARNWICK_VERSION_MAJOR,
                                                        TARNWICK_VERSION_MINOR, TARNWICK_VERSION_PATCH,
                                                        TARNWICK_VERSION_TEXT));
    w.Open("TarnwickMap",
           StringPrintf("Version=\"1.%d\" TarnwickVersion=\"%s\"", kWrittenMinor, version.c_str()));
    w.Open("NetworkInfo");
    // The size comes from the program's current default, not from the model, so the same model can
    // be saved with either word. Any size other than 8 counts as "Large".
    w.Raw("TransportType", GetDefaultDestIDSize() == 8 ? "Small" : "Large");
    w.Close("NetworkInfo");
    w.Open("ActiveMap");
    WriteContent(w, model, false);
    w.Close("ActiveMap");
    // The active map is written even when empty, the template map only with PEs or connections.
    // Views alone do not bring it about, so their template sides are then not stored.
    if (model.TemplatePEs.GetCount() > 0 || model.TemplateConnections.GetCount() > 0)
    {
        w.Open("TemplateMap");
        WriteContent(w, model, true);
        w.Close("TemplateMap");
    }
    w.Open("WatchList");
    for (const auto& item : model.WatchList)
    {
        // A condition the file has no word for never fires; it is left out rather than make the file
        // unreadable.
        if (item->ConditionType >= 0 && item->ConditionType < CWatchItem::kConditionTypes)
        {
            WriteWatchItem(w, *item);
        }
    }
    w.Close("WatchList");
    WriteScripts(w, model);
    w.Close("TarnwickMap");
}

// This makes the whole document in memory through the same WriteDocument that Write uses, so both
// give the same content.
std::string CNetworkMap::Format(const CNetworkModel& model)
{
    std::string out;
    // The memory is reserved before the writer starts to append to the string.
    out.reserve(EstimatedSize(model));
    CXmlLineWriter w(out);
    WriteDocument(w, model);
    return out;
}

// Returns true only when the file was written without error. On failure the user has already been
// shown a message, so a caller need not show another.
bool CNetworkMap::Write(const CNetworkModel& model, const std::string& path)
{
    // The text is made in pieces that a second thread writes while the next piece is made.
    const auto fill = [&model](int fd, size_t& size)
    {
        // The file is declared before the writer because the writer's callback refers to it:
        // locals are destroyed in reverse order, so the file outlives the writer.
        CPipedFileWriter file(fd);
        CXmlLineWriter w(kPieceSize, [&file](std::string& text) { file.Write(text); });
        WriteDocument(w, model);
        // The last piece is usually smaller than kPieceSize and still sits in the writer. It must
        // be passed on before Finish, which ends the writing and reports the size and the outcome.
        w.Flush();
        return file.Finish(size);
    };
    const int error = WriteFileSafelyWith(path, fill);
    // The result is an errno value, 0 for success. These three codes mean that the place refuses
    // writing, where another folder may help; for other errors the system's own text is shown with
    // the path.
    if (error == EACCES || error == EPERM || error == EROFS)
    {
        ShowMessage("Permission denied. Please save to a different folder.", MB_ICONERROR);
    }
    else if (error != 0)
    {
        ShowMessage("Unable to save the map file " + path + ".\n\n" + std::strerror(error), MB_ICONERROR);
    }
    return error == 0;
}
