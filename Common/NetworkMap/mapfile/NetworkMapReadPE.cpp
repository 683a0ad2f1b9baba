// Reading the PEs and connections of a map, in every version's form.
#include "NetworkMap.h"

#include "AttributeReader.h"
#include "ChunkedRun.h"
#include "DeviceCatalog.h"
#include "ElementReader.h"
#include "MapFileWords.h"
#include "NetworkModel.h"
#include "PartedDocument.h"
#include "XMLHelper.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace
{
// Device identities (device ID << 16 | vendor ID) whose routing tables are per input port.
constexpr uint32_t kPerPortDevices[] = {0x0564000D, 0x0568000D, 0x0574000D, 0x0576000D,
                                        0x0577000D, 0x0578000D, 0x6352003B};

// Each letter adds its bit, so "PB" gives kProcessor | kBridge and a repeated letter changes
// nothing. One letter outside P, B, M and S fails the whole word, and an empty word fails because
// no bit was set. On failure flags may hold the bits gathered so far.
bool ParseTypeLetters(const std::string& word, uint32_t& flags)
{
    flags = 0;
    for (const char c : word)
    {
        const uint32_t bit = c == 'P'   ? CPEPrimitive::kProcessor
                             : c == 'B' ? CPEPrimitive::kBridge
                             : c == 'M' ? CPEPrimitive::kMemory
                             : c == 'S' ? CPEPrimitive::kSwitch
                                        : 0;
        if (bit == 0)
        {
            return false;
        }
        flags |= bit;
    }
    return flags != 0;
}

// Version 1.0 names a PE's type with one whole word, so a PE of such a file gets exactly one of
// these values and no combination. On failure flags is left as it was.
bool ParseTypeWord10(const std::string& word, uint32_t& flags)
{
    const std::pair<const char*, uint32_t> words[] = {
        {"Switch", CPEPrimitive::kSwitch},   {"Bridge", CPEPrimitive::kBridge},
        {"Memory", CPEPrimitive::kMemory},   {"EndPoint", CPEPrimitive::kProcessor},
        {"Unknown", CPEPrimitive::kUnknown}, {"Null", CPEPrimitive::kNull}};
    for (auto [text, value] : words)
    {
        if (word == text)
        {
            flags = value;
            return true;
        }
    }
    return false;
}

bool ParseDottedAddress(const std::string& text, uint32_t& address)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 ||
        c > 255 || d > 255)
    {
        return false;
    }
    address = a << 24 | b << 16 | c << 8 | d;
    return true;
}

// A number of the width of its field, filling the whole text.
bool ParseField(const CElementReader& node, CElementReader::Name name, uint8_t& out)
{
    int32_t value = 0;
    // The comma expression stores the value and then yields true; the assignment alone would make
    // a valid 0 count as a failure.
    return node.Range(name, 0xFF, value) && (out = uint8_t(value), true);
}

bool ParseField(const CElementReader& node, CElementReader::Name name, uint16_t& out)
{
    int32_t value = 0;
    return node.Range(name, 0xFFFF, value) && (out = uint16_t(value), true);
}

// The signed overload has no range of its own: negative numbers pass, and a caller that needs a
// limit must check it.
bool ParseField(const CElementReader& node, CElementReader::Name name, int32_t& out)
{
    return node.Int(name, out);
}

// An optional number: absent, the field keeps its default; present, it must be a number that fits the
// field, which a value beyond it or no number at all does not. False then, with out untouched.
template <typename T>
bool ReadOptional(const CElementReader& node, CElementReader::Name name, T& out)
{
    // The type of out picks the ParseField overload and with it the range: 300 fits a uint16_t
    // field but fails a uint8_t one.
    return !node.Has(name) || ParseField(node, name, out);
}

std::string BadName(CElementReader::Name name)
{
    return "Bad " + std::string(name.Text, name.Length);
}

// Stretches of a list to be read on threads. Switches cost many times what endpoints do and often come
// first: the threads take small chunks in turn, so that none is left with the heavy part alone.
template <typename Chunk>
std::vector<Chunk> SplitIntoChunks(size_t elements, int threads)
{
    // A single thread gets one chunk, since splitting would gain it nothing. Otherwise the count
    // is rounded up, 130 elements giving (130 + 63) / 64 = 3 chunks, and is at least 1, so that an
    // empty list still has a chunk and the divisions below never divide by zero.
    constexpr size_t kChunkElements = 64;
    std::vector<Chunk> chunks(
        threads == 1 ? 1 : std::max<size_t>((elements + kChunkElements - 1) / kChunkElements, 1));
    for (size_t c = 0; c < chunks.size(); ++c)
    {
        // The end of one chunk is computed just as the begin of the next, so the chunks cover the
        // list without gap or overlap: 130 elements in 3 chunks give 0..43, 43..86 and 86..130,
        // each end excluded.
        chunks[c].begin = elements * c / chunks.size();
        chunks[c].end = elements * (c + 1) / chunks.size();
    }
    return chunks;
}
} // namespace

// Reads "<prefix>_0" .. up to count IDs, stopping at the first missing one; the model holds two.
bool CNetworkMap::ReadVDIDs(const CElementReader& node, CElementReader::Name countName, const char* prefix,
                            std::array<uint16_t, 2>& ids, uint16_t& read)
{
    uint16_t count = 0;
    if (!ReadOptional(node, countName, count))
    {
        return Fail(BadName(countName));
    }
    read = 0;
    // read is raised in the loop's step, which a break skips, so it counts the IDs really taken
    // and not the count the file claims: a count of 5 with only "<prefix>_0" present ends with
    // read at 1.
    for (int i = 0; i < std::min<int>(count, CPEPrimitive::kMaxVDIDs); ++i, ++read)
    {
        // The name is built at run time and points into this buffer, so it must not be kept beyond
        // this pass of the loop; BadName copies it into its message.
        char text[32];
        std::snprintf(text, sizeof text, "%s_%d", prefix, i);
        const CElementReader::Name name(text, std::strlen(text));
        if (!node.Has(name))
        {
            break;
        }
        if (!ParseField(node, name, ids[size_t(i)]))
        {
            return Fail(BadName(name));
        }
    }
    return true;
}

template <typename T>
bool CNetworkMap::ReadFields(const CElementReader& node,
                             std::initializer_list<CElementReader::Field<T>> fields)
{
    // Stops at the first bad field. The fields before it have already been written, so the caller
    // must give up the whole object on false.
    for (const CElementReader::Field<T>& field : fields)
    {
        if (!ReadOptional(node, field.name, *field.value))
        {
            return Fail(BadName(field.name));
        }
    }
    return true;
}

bool CNetworkMap::ReadPEType(const CElementReader& node, CPEPrimitive& pe)
{
    std::string word;
    if (!node.Trimmed("Type", word))
    {
        return Fail("Bad Type");
    }
    bool ok = false;
    // Version 1.0 has its own words; later versions combine letters.
    if (m_minor == 0)
    {
        ok = ParseTypeWord10(word, pe.TypeFlags);
    }
    else if (word == "Unknown" || word == "Null")
    {
        // These two words are tested before the letters are tried, because ParseTypeLetters would
        // refuse their first character.
        pe.TypeFlags = word == "Null" ? CPEPrimitive::kNull : CPEPrimitive::kUnknown;
        ok = true;
    }
    else
    {
        ok = ParseTypeLetters(word, pe.TypeFlags);
    }
    // Fail returns false, so this reports the error and hands back the failure in one expression.
    return ok || Fail("Bad Type");
}

bool CNetworkMap::ReadPEDestIDs(const CElementReader& node, CPEPrimitive& pe)
{
    // The short ID may stand under either of two names. When both are present, ShortDestID wins
    // and DestID is not looked at.
    const CElementReader::Name shortName =
        node.Has("ShortDestID") ? CElementReader::Name("ShortDestID") : CElementReader::Name("DestID");
    if (!ReadFields<uint16_t>(node, {{shortName, &pe.ShortDestID}, {"OrigShortDestID", &pe.OrigShortDestID}}))
    {
        return false;
    }
    // The presence of LongDestID decides for the whole long group: without it, OrigLongDestID and
    // the long VDIDs below are ignored even if the file holds them.
    pe.HasLongDestID = node.Has("LongDestID");
    if (pe.HasLongDestID &&
        !ReadFields<uint16_t>(node, {{"LongDestID", &pe.LongDestID}, {"OrigLongDestID", &pe.OrigLongDestID}}))
    {
        return false;
    }
    // The VDID elements are read from version 1.6 on; for an older file the fields keep their
    // defaults.
    if (m_minor < 6)
    {
        return true;
    }
    return ReadFields<uint16_t>(node, {{"VDID_Caps", &pe.VDID_Caps},
                                       {"VDID_NumSecondaryIDs", &pe.VDID_NumSecondaryIDs},
                                       {"VDID_Impl", &pe.VDID_Impl}}) &&
           ReadVDIDs(node, "VDID_NumShortIDs", "VDID_ShortID", pe.VDID_ShortIDs, pe.VDID_NumShortIDs) &&
           (!pe.HasLongDestID ||
            ReadVDIDs(node, "VDID_NumLongIDs", "VDID_LongID", pe.VDID_LongIDs, pe.VDID_NumLongIDs));
}

// Reads what the other parts of a PE build on: the type flags, the number of ports and the device
// identity. Device ID, vendor ID, type, symbol and port count are required; the remaining texts
// and flags are optional.
bool CNetworkMap::ReadPEIdentity(const CElementReader& node, CPEPrimitive& pe)
{
    int32_t value = 0;
    if (!node.Range("DeviceID", 0xFFFF, value))
    {
        return Fail("Bad DeviceID");
    }
    pe.DeviceID = uint16_t(value);
    if (!node.Range("ManufID", 0xFFFF, value))
    {
        return Fail("Bad ManufID");
    }
    pe.VendorID = uint16_t(value);
    if (!ReadPEType(node, pe))
    {
        return false;
    }
    if (!node.Text("Symbol", pe.Symbol))
    {
        return Fail("Bad Symbol");
    }
    // A symbol that is not a plain file name is replaced by a fixed one, so the PE is kept and the
    // map still opens.
    if (!IsPlainFileName(pe.Symbol))
    {
        pe.Symbol = "unkwn-reg";
    }
    if (!node.Int("NumLocalPorts", value) || value < 0)
    {
        return Fail("Bad NumLocalPorts");
    }
    // A negative count fails the PE, but one above kMaxPorts is only cut down to it. ReadPEPorts
    // relies on this limit when it indexes the ports.
    pe.NumLocalPorts = std::min(value, CPEPrimitive::kMaxPorts);
    // The results of these three are ignored on purpose of the format: each text may be absent,
    // and the PE then keeps its default.
    node.Text("UniqueID", pe.UniqueID);
    node.Text("Comment", pe.Comment);
    node.Text("CommonName", pe.CommonName);
    const uint32_t identity = uint32_t(pe.DeviceID) << 16 | pe.VendorID;
    // When the element is absent the default is worked out from the type flags, so ReadPEType must
    // have run before.
    pe.UsesDestID = node.Bool("UsesDestID", (pe.TypeFlags & 0x0D) != 0);
    // An absent element falls back to the device list: device 0x0578 of vendor 0x000D gives
    // 0x0578000D, which is listed, so the default is true. An explicit value in the file overrides
    // the list.
    pe.HasPerPortRoutingTables =
        node.Bool("HasPerPortRoutingTables", std::find(std::begin(kPerPortDevices), std::end(kPerPortDevices),
                                                       identity) != std::end(kPerPortDevices));
    pe.UseLongIDs = m_longIDs;
    return ReadPEDestIDs(node, pe);
}

bool CNetworkMap::ReadPEHost(const CElementReader& node, CPEPrimitive& pe)
{
    std::string text;
    if (m_minor <= 5)
    {
        if (node.Trimmed("TarnwickServerIP", text))
        {
            uint32_t address = 0xFFFFFFFF;
            ParseDottedAddress(text, address);
            pe.IsProbeHost = true;
            pe.ServerAddress = address;
            pe.ConnectionType = address == 0xFFFFFFFF   ? CPEPrimitive::kRS232
                                : address == 0xFFFFFFFE ? CPEPrimitive::kJTAG
                                                        : CPEPrimitive::kEthernetTCP;
        }
        return true;
    }
    uint64_t address = 0;
    std::string kind;
    // No address means that this PE is not a probe host, which is no error.
    if (!node.Trimmed("TarnwickServerAddress", text))
    {
        return true;
    }
    if (!CElementReader::ParseHex(text.c_str(), UINT32_MAX, address))
    {
        return Fail("Bad TarnwickServerAddress");
    }
    // Both elements are needed: an address without a connection type is checked but then dropped,
    // and the PE does not become a probe host.
    if (node.Trimmed("ConnectionType", kind))
    {
        pe.IsProbeHost = true;
        pe.ServerAddress = uint32_t(address);
        pe.ConnectionType = MapFileWords::Find(MapFileWords::kConnectionTypes, kind) + 1;
    }
    return true;
}

bool CNetworkMap::ReadPEPorts(const CElementReader& node, CPEPrimitive& pe)
{
    // A map holds a record per port: the children of each are found in one walk.
    enum Field
    {
        // These values index both kNames and found, so the two orders must agree. The four from
        // kInitialWidth to kOverrideWidth must also stay next to each other and in the order of
        // the widths array, because the loop below runs over them as numbers.
        kType,
        kInitialWidth,
        kCurrentWidth,
        kCurrentLane,
        kOverrideWidth,
        kSpeed,
        kPoweredDown,
        kFields
    };
    static constexpr std::array<CElementReader::Name, kFields> kNames = {
        "Type", "InitialWidth", "CurrentWidth", "CurrentLane", "OverrideWidth", "Speed", "PoweredDown"};
    int p = 0;
    for (pugi::xml_node infoNode : node.Child("PortInfoList").children("PortInfo"))
    {
        // Records beyond the PE's port count are ignored, and ports without a record keep their
        // defaults. A record carries no port number here: its position in the list is the port.
        if (p >= pe.NumLocalPorts)
        {
            break;
        }
        PortInfo& port = pe.Ports[size_t(p++)];
        std::array<pugi::xml_node, kFields> found{};
        CElementReader::FirstChildren(infoNode, kNames, found);
        // The view in type may point into scratch, so scratch has to live as long as type is used.
        std::string scratch;
        const std::string_view type =
            found[kType] ? CElementReader::NodeText(found[kType], scratch) : std::string_view();
        port.PortType = type == "Parallel" ? PortInfo::kParallel
                        : type == "Serial" ? PortInfo::kSerial
                                           : PortInfo::kUnknown;
        // Widths, speed and power state are taken for serial ports only; for the others they are
        // not even checked.
        if (port.PortType != PortInfo::kSerial)
        {
            continue;
        }
        uint8_t* const widths[] = {&port.InitialWidth, &port.CurrentWidth, &port.CurrentLane,
                                   &port.OverrideWidth};
        // The difference field - kInitialWidth picks the target: kCurrentLane is 3 and
        // kInitialWidth 1, so widths[2] is written, which is CurrentLane.
        for (int field = kInitialWidth; field <= kOverrideWidth; ++field)
        {
            int32_t value = 0;
            if (!found[size_t(field)])
            {
                // An absent width is no error and leaves the field at its default.
                continue;
            }
            if (!CElementReader::IntOf(found[size_t(field)], value) || value < 0 || value > 0xFF)
            {
                return Fail(BadName(kNames[size_t(field)]));
            }
            *widths[field - kInitialWidth] = uint8_t(value);
        }
        if (found[kSpeed] && !CElementReader::UIntOf(found[kSpeed], port.SpeedMHz))
        {
            return Fail("Bad Speed");
        }
        port.PoweredDown = CElementReader::BoolOf(found[kPoweredDown], false);
    }
    return true;
}

bool CNetworkMap::ReadPEMulticast(const CElementReader& node, CPEPrimitive& pe)
{
    // Without this element the PE keeps the multicast capabilities it was created with, while the
    // masks below are still read.
    if (pugi::xml_node capsNode = node.Child("MulticastCaps"))
    {
        const CElementReader caps(capsNode);
        int32_t maxAssociations = 0, maxMasks = 0;
        if (!ReadFields<int32_t>(caps,
                                 {{"MaxAssocationsPerMask", &maxAssociations}, {"MaxMasks", &maxMasks}}))
        {
            return false;
        }
        pe.Multicast.SetCaps(
            caps.Bool("SupportsMulticast", false), caps.Bool("SupportsSimpleAssociation", false),
            caps.Bool("SupportsBlockAssociation", false), caps.Bool("SupportsPerPortAssociation", false),
            maxAssociations, maxMasks, caps.Bool("NeedsRoutes", false));
    }
    for (pugi::xml_node maskNode : node.Child("MulticastMasks").children("Mask"))
    {
        // The mask is added before its ID is known, so that destinations and ports can be attached
        // by index. If MaskID is absent, the ID stays -1.
        const int index = pe.Multicast.AddMask(-1);
        int32_t id = -1;
        if (!ReadFields<int32_t>(CElementReader(maskNode), {{"MaskID", &id}}))
        {
            return false;
        }
        pe.Multicast.SetMaskID(index, id);
        int32_t value = 0;
        // Destinations and ports may be mixed, so one walk takes both in document order. A child
        // with another name or without a proper number is skipped and does not fail the PE.
        for (pugi::xml_node child : maskNode.children())
        {
            const bool isDest = std::string_view(child.name()) == "DestID";
            std::string scratch;
            if ((isDest || std::string_view(child.name()) == "Port") &&
                CXMLHelper::ParseDecimalInt(CElementReader::NodeText(child, scratch), value))
            {
                isDest ? pe.Multicast.AddMaskDestID(index, value) : pe.Multicast.AddMaskPort(index, value);
            }
        }
    }
    return true;
}

// Registers are read leniently: one that cannot be understood is left out and the rest are still
// read, so this step has no failure to report.
void CNetworkMap::ReadPERegisters(const CElementReader& node, CPEPrimitive& pe)
{
    for (pugi::xml_node reg : node.Child("Registers").children("Register"))
    {
        uint64_t value = 0, local = 0, rio = 0, offset = 0;
        std::string scratch;
        if (!CElementReader::ParseHex(CElementReader::NodeText(reg, scratch), UINT32_MAX, value))
        {
            continue;
        }
        // A register in the "IO" space is identified by a pair of 64-bit addresses, and both must
        // parse for it to be kept. Any other register is identified by a 32-bit offset.
        if (std::string_view(reg.attribute("MemSpace").value()) == "IO")
        {
            if (CXMLHelper::ParsePrefixedHex(reg.attribute("LocalAddr").value(), 16, local) &&
                CXMLHelper::ParsePrefixedHex(reg.attribute("RIO_Addr").value(), 16, rio))
            {
                pe.RegisterValues.AddAddressValue(local, rio, uint32_t(value), true);
            }
        }
        else if (CElementReader::ParseHex(reg.attribute("Offset").value(), UINT32_MAX, offset))
        {
            pe.RegisterValues.AddOffsetValue(uint32_t(offset), uint32_t(value), true);
        }
    }
}

bool CNetworkMap::ReadPETables(const CElementReader& node, CPEPrimitive& pe)
{
    uint8_t port = 0;
    if (!ReadOptional(node, "DefaultPort", port))
    {
        return Fail("Bad DefaultPort");
    }
    // The port is set only when the element exists; otherwise the initial 0 of the local variable
    // would pass for a choice made by the file.
    if (node.Has("DefaultPort"))
    {
        pe.SetDefaultPort(port);
    }
    for (pugi::xml_node tableNode = node.Child("RoutingTable"); tableNode;
         tableNode = tableNode.next_sibling("RoutingTable"))
    {
        int32_t slot = 0;
        // A table without a usable slot is skipped, whereas a bad number inside a table fails the
        // PE. The check also keeps slot below kMaxPorts for the call that follows.
        if (!CElementReader::AttributeInt(tableNode, "Port", slot) || slot < 0 ||
            slot >= CPEPrimitive::kMaxPorts)
        {
            continue;
        }
        CRoutingTable& table = *pe.GetOrCreateRoutingTable(slot);
        // Clearing first means that a second table for the same slot replaces the first one
        // instead of adding to it.
        table.RemoveAll();
        for (pugi::xml_node route : tableNode.children("Route"))
        {
            CAttributeReader attributes(route);
            int32_t destID = 0, out = 0, special = 0;
            const char* destText = attributes.Value("DestID");
            const char* portText = attributes.Value("Port");
            if (!*destText || !*portText)
            {
                break; // a route without its destination or port ends the table
            }
            if (!CElementReader::ParseInt(destText, destID) || destID < 0 || destID > 0xFFFF)
            {
                return Fail("Bad DestID");
            }
            if (!CElementReader::ParseInt(portText, out) || out < 0 || out > 0xFF)
            {
                return Fail("Bad Port");
            }
            const std::string_view type = attributes.Value("Type");
            // The kind may be written as a word or as a number, "Multicast" or "1" for example.
            // Anything else, an absent attribute included, is a plain port route.
            const int32_t kind = type == "Multicast" || type == "1" ? CRouteEntry::kMulticastRoute
                                 : type == "Special" || type == "2" ? CRouteEntry::kSpecialRoute
                                                                    : CRouteEntry::kPortRoute;
            // For other kinds the text is forced to be empty, so a stray SpecialType is not parsed
            // and special stays 0.
            const char* specialText =
                kind == CRouteEntry::kSpecialRoute ? attributes.Value("SpecialType") : "";
            if (kind == CRouteEntry::kSpecialRoute && !*specialText)
            {
                // A special route that does not say which kind it is gets left out, but unlike a
                // missing destination or port it does not end the table.
                continue;
            }
            if (*specialText && !CElementReader::ParseInt(specialText, special))
            {
                return Fail("Bad SpecialType");
            }
            table.SetRoute(uint16_t(destID), uint8_t(out), kind, special, true);
        }
    }
    return true;
}

// Reads one PE that is not deleted. The identity comes first because the later steps use its port
// count; they stop at the first failure, which has then been reported already. The caller must
// drop the PE on false, as it may be half filled.
bool CNetworkMap::ReadPE(const CElementReader& node, CPEPrimitive& pe)
{
    if (!ReadPEIdentity(node, pe))
    {
        return false;
    }
    for (const CElementReader::Name name : {CElementReader::Name("ShortMCastDestID"), {"LongMCastDestID"}})
    {
        // The first letter of the element name tells the short slots from the long ones.
        auto& slots = name.Text[0] == 'S' ? pe.ShortMCastDestID : pe.LongMCastDestID;
        for (pugi::xml_node slot = node.Child(name); slot; slot = slot.next_sibling(name.Text))
        {
            int32_t id = 0, index = 0;
            // An entry without both numbers, or with an index other than 0 or 1, is skipped. An ID
            // outside 16 bits is an error instead.
            if (!CElementReader::AttributeInt(slot, "ID", id) ||
                !CElementReader::AttributeInt(slot, "Index", index) || (index != 0 && index != 1))
            {
                continue;
            }
            if (id < 0 || id > 0xFFFF)
            {
                return Fail(BadName(name));
            }
            // The top bit marks the slot as filled, so that ID 0 is stored as 0x80000000 and not
            // as a bare 0; ID 5 becomes 0x80000005.
            slots[size_t(index)] = 0x80000000u | uint32_t(id);
        }
    }
    if (!ReadPEMulticast(node, pe) || !ReadPEPorts(node, pe) || !ReadPEHost(node, pe) ||
        !ReadPETables(node, pe))
    {
        return false;
    }
    ReadPERegisters(node, pe);
    return true;
}

// The device catalog keeps what it has looked up: it is asked on the calling thread, in document order.
void CNetworkMap::Describe(CPEPrimitive& pe) const
{
    DeviceDescription description;
    // The identity 0xFFFF/0xFFFF counts as known without asking the catalog. Of the catalog's
    // answer only the success matters here; the description itself is not used.
    const bool known = (pe.DeviceID == 0xFFFF && pe.VendorID == 0xFFFF) ||
                       GetDeviceCatalog().Describe(pe.VendorID, pe.DeviceID, description);
    pe.SetBitmapPaths(m_bitmapFolder, known);
}

// The PEs of one stretch of the list, read without touching anything shared, so that stretches can be
// read on threads of their own.
struct CNetworkMap::PEChunk
{
    // The stretch is begin up to but not including end, as positions in the whole list.
    size_t begin = 0;
    size_t end = 0;
    // In order. After a failure the last may be the PE whose place failed: described, but not kept.
    std::vector<std::unique_ptr<CPEPrimitive>> pes;
    bool lastUnplaced = false;
    // Filled for older files only, with one entry for each PE that is kept and not deleted.
    std::vector<LegacyPlace> places;
    // Stays empty when the whole stretch was read; otherwise it holds the message that stopped it.
    std::vector<std::string> failures;
};

// Fills one chunk and may run on any thread, so it stays off this object's changing state and off
// the device catalog. It stops at the first failure and leaves the PEs read before it in the
// chunk.
void CNetworkMap::ReadPEChunk(const std::vector<pugi::xml_node>& elements, PEChunk& chunk, bool legacy) const
{
    // A private reader collects the failures of this chunk, where the shared object would show
    // them at once and from the wrong thread. It gets just the settings that ReadPE consults; a
    // further member used there has to be copied here as well.
    CNetworkMap reader;
    reader.m_minor = m_minor;
    reader.m_longIDs = m_longIDs;
    reader.m_failures = &chunk.failures;
    for (size_t i = chunk.begin; i < chunk.end; ++i)
    {
        // A deleted PE keeps its place, so the IDs of the later PEs stay their positions.
        const CElementReader node(elements[i]);
        auto pe = std::make_unique<CPEPrimitive>();
        // The ID is the position in the whole list and not in the chunk, so it does not depend on
        // how the list was split.
        pe->SetID(int32_t(i));
        if (node.Bool("Deleted", false))
        {
            // Nothing else is read of a deleted PE, so its other elements may be missing or
            // malformed.
            pe->SetDeleted(true);
        }
        else if (!reader.ReadPE(node, *pe))
        {
            return;
        }
        else if (legacy)
        {
            LegacyPlace place;
            place.pe = pe->GetID();
            const char* failure = !node.Int("XPos", place.x)   ? "Bad XPos"
                                  : !node.Int("YPos", place.y) ? "Bad YPos"
                                                               : nullptr;
            if (failure)
            {
                reader.Fail(failure);
                // Only its place is bad, so the PE is still handed over for ReadPEs to describe,
                // and the flag keeps it out of the list.
                chunk.pes.push_back(std::move(pe));
                chunk.lastUnplaced = true;
                return;
            }
            chunk.places.push_back(place);
        }
        chunk.pes.push_back(std::move(pe));
    }
}

int CNetworkMap::ReadThreadCount(size_t elements) const
{
    // A thread pays for itself only with a few hundred elements to read.
    constexpr size_t kElementsPerThread = 256;
    // A limit set by LimitReadThreads is taken as it is, whatever the length of the list.
    return m_readThreads > 0 ? m_readThreads : ThreadsFor(elements, kElementsPerThread);
}

// Reads the PE list in chunks and adds the results in document order. A non-null places means an
// older file, whose PEs carry their own position. On failure the PEs before the bad one have
// already been added, and it is left to the caller to discard them.
bool CNetworkMap::ReadPEs(pugi::xml_node content, CPEList& pes, std::vector<LegacyPlace>* places)
{
    const pugi::xml_node list = content.child("PEList");
    if (!list)
    {
        return Fail("Bad PEList");
    }
    // Needs m_document, which ReadBuffer sets for the duration of a read. The list is asked of the
    // document because a large map may have been parsed in pieces.
    const std::vector<pugi::xml_node> elements = m_document->Children(list, "PE");
    const int threadCount = ReadThreadCount(elements.size());
    std::vector<PEChunk> chunks = SplitIntoChunks<PEChunk>(elements.size(), threadCount);
    // The parsed document is only read; each chunk is filled by one thread alone. The calling thread adds
    // them in order.
    bool ok = true;
    RunChunks(
        chunks.size(), threadCount, [&](size_t c) { ReadPEChunk(elements, chunks[c], places != nullptr); },
        [&](size_t c)
        {
            PEChunk& chunk = chunks[c];
            for (size_t k = 0; k < chunk.pes.size(); ++k)
            {
                if (!chunk.pes[k]->IsDeleted())
                {
                    Describe(*chunk.pes[k]);
                }
                // With three PEs in the chunk and lastUnplaced set, k = 0 and 1 are added and k =
                // 2 is only described.
                if (!chunk.lastUnplaced || k + 1 < chunk.pes.size())
                {
                    pes.Add(std::move(chunk.pes[k]));
                }
            }
            if (places)
            {
                places->insert(places->end(), chunk.places.begin(), chunk.places.end());
            }
            // The messages are shown after the chunk's PEs were added. The result is true for a
            // chunk without failures and goes both to ok and back to RunChunks.
            return ok = Fail(chunk.failures);
        });
    return ok;
}

// The connections of one stretch of the list, with the same half-open bounds as a PEChunk and the
// message that ended it early, if there is one.
struct CNetworkMap::ConnectionChunk
{
    size_t begin = 0;
    size_t end = 0;
    std::vector<std::unique_ptr<CConnectionPrimitive>> conns;
    std::vector<std::string> failures;
};

// Several threads look up PEs in pes at the same time, so the list must be complete and must not
// change while connections are being read.
void CNetworkMap::ReadConnectionChunk(const std::vector<pugi::xml_node>& elements, const CPEList& pes,
                                      ConnectionChunk& chunk) const
{
    // Reading a connection depends on neither the version nor the ID size, so this reader needs
    // nothing but a place for its failures.
    CNetworkMap reader;
    reader.m_failures = &chunk.failures;
    for (size_t j = chunk.begin; j < chunk.end; ++j)
    {
        const CElementReader node(elements[j]);
        auto c = std::make_unique<CConnectionPrimitive>();
        // As with PEs, the ID is the position in the whole list, and a deleted connection keeps
        // its position.
        c->SetID(int32_t(j));
        if (node.Bool("Deleted", false))
        {
            c->SetDeleted(true);
        }
        else if (!reader.ReadConnection(node, pes, *c))
        {
            return;
        }
        chunk.conns.push_back(std::move(c));
    }
}

// Works like ReadPEs and must come after it, since each end is checked against the finished PE
// list. If paths is given, it receives the elements of the connections that are not deleted, in
// list order.
bool CNetworkMap::ReadConnections(pugi::xml_node content, const CPEList& pes, CConnectionList& conns,
                                  std::vector<pugi::xml_node>* paths)
{
    const pugi::xml_node list = content.child("ConnectionList");
    if (!list)
    {
        return Fail("Bad ConnectionList");
    }
    const std::vector<pugi::xml_node> elements = m_document->Children(list, "Connection");
    const int threadCount = ReadThreadCount(elements.size());
    std::vector<ConnectionChunk> chunks = SplitIntoChunks<ConnectionChunk>(elements.size(), threadCount);
    bool ok = true;
    RunChunks(
        chunks.size(), threadCount, [&](size_t c) { ReadConnectionChunk(elements, pes, chunks[c]); },
        [&](size_t c)
        {
            for (std::unique_ptr<CConnectionPrimitive>& connection : chunks[c].conns)
            {
                if (paths && !connection->IsDeleted())
                {
                    // The ID doubles as the index into elements. This has to happen before the
                    // connection is moved into conns below.
                    paths->push_back(elements[size_t(connection->GetID())]);
                }
                conns.Add(std::move(connection));
            }
            return ok = Fail(chunks[c].failures);
        });
    return ok;
}

// A connection's two ends, each a PE of the list with a port, and its status.
bool CNetworkMap::ReadConnection(const CElementReader& node, const CPEList& pes, CConnectionPrimitive& c)
{
    // The || stops after a bad first end, so one connection gives one message and not two.
    if (!ReadConnectionEnd(node, "PE1", pes, c.PE1, c.PE1Port, c.PE1Type) ||
        !ReadConnectionEnd(node, "PE2", pes, c.PE2, c.PE2Port, c.PE2Type))
    {
        return false;
    }
    std::string status;
    if (!node.Text("Status", status))
    {
        return Fail("Bad Status");
    }
    c.SetStatus(status);
    return true;
}

// One end: the PE's number as the element's text, the port as its attribute; the type is the PE's.
bool CNetworkMap::ReadConnectionEnd(const CElementReader& node, CElementReader::Name name, const CPEList& pes,
                                    int32_t& pe, int32_t& port, uint32_t& type)
{
    const pugi::xml_node endNode = node.Child(name);
    if (!endNode)
    {
        return Fail(std::string("Bad ") + name.Text);
    }
    std::string scratch;
    // The text of the element is the PE's position in the list, which is also its ID.
    if (!CXMLHelper::ParseDecimalInt(CElementReader::NodeText(endNode, scratch), pe))
    {
        return Fail(std::string("Bad ") + name.Text + " ID");
    }
    if (!CElementReader::AttributeInt(endNode, "Port", port))
    {
        return Fail("Bad Port attribute");
    }
    // The number comes from the file and may point at nothing; a null result is refused here,
    // before the type is taken from the PE.
    const CPEPrimitive* end = pes.GetAt(pe);
    if (!end)
    {
        return Fail("File is corrupt. Connection to non-existent PE found.");
    }
    // The type is copied from the PE and not read from the file, so it agrees with the flags that
    // ReadPEType worked out.
    type = end->TypeFlags;
    return true;
}
