/*
 * Answers for one PE which routing table, destination IDs and port states it has, and derives its
 * type, symbol and bitmap paths from its vendor and device IDs. MatchesDestID relies on the VDID
 * walk, whose position the caller holds, so several walks can run at once. SetDeviceType settles
 * TypeFlags and Symbol first and builds the paths last, because they contain the symbol.
 */
#include "PEPrimitive.h"

#include "DeviceCatalog.h"

#include <cstdio>

CRoutingTable* CPEPrimitive::GetRoutingTable(int slot) const
{
    return m_routingTables.Get(slot);
}

CRoutingTable* CPEPrimitive::GetOrCreateRoutingTable(int slot)
{
    return m_routingTables.GetOrCreate(slot);
}

void CPEPrimitive::RemoveRoutingTable(int slot)
{
    m_routingTables.Remove(slot);
}

CRoutingTable* CPEPrimitive::GetInputTable(int inPort) const
{
    // Without tables per port, all ports share slot 0: input port 3 reads slot 3 or slot 0.
    return GetRoutingTable(HasPerPortRoutingTables ? inPort : 0);
}

bool CPEPrimitive::GetFirstVDID(uint16_t& id, int& pos) const
{
    pos = -1;
    return GetNextVDID(id, pos);
}

bool CPEPrimitive::GetNextVDID(uint16_t& id, int& pos) const
{
    ++pos;
    // The position must stay below both the PE's own count and kMaxVDIDs. At the end id keeps its
    // last value.
    if (pos < 0 || pos >= GetNumVDIDs() || pos >= kMaxVDIDs)
    {
        return false;
    }
    id = UseLongIDs ? VDID_LongIDs[size_t(pos)] : VDID_ShortIDs[size_t(pos)];
    return true;
}

bool CPEPrimitive::MatchesDestID(uint16_t destID, bool checkBase, bool checkVDIDs) const
{
    if (checkBase && GetDestID() == destID)
    {
        return true;
    }
    uint16_t id = 0;
    int pos = 0;
    // The walk is not started when checkVDIDs is false; with both checks off the answer is false.
    for (bool more = checkVDIDs && GetFirstVDID(id, pos); more; more = GetNextVDID(id, pos))
    {
        if (id == destID)
        {
            return true;
        }
    }
    return false;
}

void CPEPrimitive::SetDefaultPort(uint8_t port)
{
    m_defaultPort = port;
    // Port 0 is a possible default, so a flag of its own tells that one was set.
    m_hasDefaultPort = true;
}

PEPortStatus* CPEPrimitive::GetPortStatus(int n)
{
    if (n < 0 || n >= kMaxPorts || n >= NumLocalPorts)
    {
        return nullptr;
    }
    if (m_portStatus.empty())
    {
        // Made on first use and at full size at once, so later calls do not move the entries and
        // pointers given out earlier stay good.
        m_portStatus.resize(kMaxPorts);
    }
    return &m_portStatus[size_t(n)];
}

std::string CPEPrimitive::GetTypeText() const
{
    // These two are compared as whole values, before the single bits are looked at.
    if (TypeFlags == kUnknown)
    {
        return "Unknown";
    }
    if (TypeFlags == kNull)
    {
        return "Null";
    }
    std::string text;
    for (auto [flag, word] : {std::pair{kProcessor, "Processor"}, {kBridge, "Bridge"}, {kSwitch, "Switch"}})
    {
        // Words are joined in the order of this list: processor, switch and memory together give
        // "Processor/Switch with Memory".
        if (TypeFlags & flag)
        {
            text += (text.empty() ? "" : "/") + std::string(word);
        }
    }
    if (TypeFlags & kMemory)
    {
        text += text.empty() ? "Memory" : " with Memory";
    }
    return text;
}

std::string CPEPrimitive::GetInterfaceText() const
{
    return VendorID == 0x000D && DeviceID == 0x0500 ? "8 Bit Parallel RapidIO" : "";
}

void CPEPrimitive::SetBitmapPaths(const std::string& folder, bool known)
{
    // Built in place: every element read from a map sets both paths.
    UnselectedBitmapPath.assign(folder).append(Symbol).append(known ? "-kwn" : "-unkwn");
    // The unselected path serves as the common stem, so it must be copied before its own ending is
    // added. A known "sw-reg" in folder "bmp/" gives "bmp/sw-reg-kwn-lrg-sel.bmp"; no separator is
    // put in, so the folder has to bring its own.
    SelectedBitmapPath.assign(UnselectedBitmapPath).append("-lrg-sel.bmp");
    UnselectedBitmapPath.append("-lrg-nosel.bmp");
}

static std::string SymbolFromCapabilities(bool isSwitch, bool isProcessor, bool isMemory, bool isBridge)
{
    // The first kind that applies wins: a switch that is also a processor and has memory becomes
    // "sw-mem".
    const char* prefix = isSwitch ? "sw-" : isProcessor ? "ep-" : isBridge ? "br-" : nullptr;
    if (prefix)
    {
        return std::string(prefix) + (isMemory ? "mem" : "reg");
    }
    return isMemory ? "mem-reg" : "unkwn-reg";
}

void CPEPrimitive::SetDeviceType(uint16_t vendorID, uint16_t deviceID, bool isSwitch, bool isProcessor,
                                 bool isMemory, bool isBridge)
{
    bool known = true;
    DeviceDescription description;
    // The two reserved pairs are settled before the catalog is asked, so no catalog entry can
    // redefine them. Their bitmaps count as known.
    if (vendorID == 0xFFFF && deviceID == 0xFFFF)
    {
        TypeFlags = kNull;
        Symbol = "null-reg";
    }
    else if (vendorID == 0xFFFE && deviceID == 0xFFFE)
    {
        TypeFlags = kUnknown;
        Symbol = "unkwn-reg";
    }
    else if (GetDeviceCatalog().Describe(vendorID, deviceID, description))
    {
        CommonName = description.CommonName;
        TypeFlags = description.TypeFlags;
        // The device index file names the bitmaps; a name that leaves the bitmap folder is not used.
        Symbol = IsPlainFileName(description.Symbol)
                     ? description.Symbol
                     : SymbolFromCapabilities(IsSwitch(), TypeFlags & kProcessor, TypeFlags & kMemory,
                                              TypeFlags & kBridge);
    }
    else
    {
        // Only a device the catalog cannot describe is typed by the capabilities passed in; for
        // others they are ignored.
        known = false;
        TypeFlags = (isSwitch ? kSwitch : 0) | (isProcessor ? kProcessor : 0) | (isBridge ? kBridge : 0) |
                    (isMemory ? kMemory : 0);
        // With no capability at all the flags would be 0, for which GetTypeText would return an
        // empty text.
        TypeFlags = TypeFlags ? TypeFlags : kUnknown;
        Symbol = SymbolFromCapabilities(isSwitch, isProcessor, isMemory, isBridge);
    }
    SetBitmapPaths(GetBitmapFolder(), known);
}
