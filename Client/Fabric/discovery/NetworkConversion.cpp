/*
 * Converts PEs and connections between the map's objects and the framework's flat records. Towards
 * the framework, ToContainer sizes a NetworkContainer and fills one record after another; the
 * container owns the arrays its Network member points into. Back from it, FromContainer empties
 * the two lists and builds one object for each record, and the PE conversion fetches ports,
 * routing tables and multicast data through three helpers. The framework's counts are checked
 * against array sizes where they bound a loop over PEs, connections or ports.
 */
#include "NetworkConversion.h"

#include "ConnectionList.h"
#include "NetworkContainer.h"
#include "PEList.h"
#include "RoutePool.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Only the low six type bits go into a record; higher bits of the map's flags are dropped.
constexpr uint32_t kTypeMask = 0x3F;

// Cuts text that does not fit and always ends it with a zero: "abcde" into 4 bytes gives "abc".
// The size must be at least 1, since size - 1 would wrap at 0.
void CopyText(char* out, size_t size, const std::string& text)
{
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Stops at the field's size, so a field filled to its last byte without a terminator is not read
// past its end.
std::string TextOf(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// The framework's comments end lines with "\n"; the map's texts with "\r\n".
std::string WindowsLineEnds(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        // "a\nb" becomes "a\r\nb". A line end that already has its "\r" would get a second one, so
        // text must pass through here only once.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

const char* StatusText(uint32_t status)
{
    // A status other than the two named ones, including a value this code does not know, reads as
    // "Up".
    switch (status)
    {
    case eTWFM_LinkDown:
        return "Down";
    case eTWFM_LinkIntermittent:
        return "Intermittent";
    default:
        return "Up";
    }
}
} // namespace

// Network keeps raw pointers into both vectors, so they must not be resized afterwards. Call it on
// a container whose records hold no route lists yet, because assign overwrites the old records
// without releasing what they refer to.
void NetworkContainer::Allocate(uint32_t pes, uint32_t conns)
{
    PEs.assign(pes, RioPE{});
    Connections.assign(conns, RioConnection{});
    for (RioPE& pe : PEs)
        TWFM_InitPE(&pe);
    for (RioConnection& c : Connections)
        TWFM_InitConnection(&c);
    Network = RioNetwork{0, 0, pes, conns, PEs.data(), Connections.data()};
}

// The framework can change the PE count, so it is limited to the records that really exist.
NetworkContainer::~NetworkContainer()
{
    TWFM_FreePERoutes(PEs.data(), std::min<uint32_t>(Network.ulNumPEs, uint32_t(PEs.size())));
}

// Expects a record already initialised by Allocate. What is not set here, such as the ports, the
// route list handles and the comment, keeps its initial value.
void CNetworkConversion::ToRecord(const CPEPrimitive& pe, RioPE& r)
{
    r.ulUsed = 1;
    r.ulNodeID = uint32_t(pe.GetID());
    r.wDeviceID = pe.DeviceID;
    r.wVendorID = pe.VendorID;
    r.wDestID = pe.ShortDestID;
    r.wLongDestID = pe.LongDestID;
    r.wVDIDCaps = pe.VDID_Caps;
    r.wNumSecondaryIDs = pe.VDID_NumSecondaryIDs;
    r.wVDIDMethod = pe.VDID_Impl;
    r.wNumVDIDs = pe.VDID_NumShortIDs;
    r.wNumLongVDIDs = pe.VDID_NumLongIDs;
    for (uint32_t i = 0; i < TWFM_MAX_VDIDS; ++i)
    {
        r.awVDIDs[i] = pe.VDID_ShortIDs[i];
        r.awLongVDIDs[i] = pe.VDID_LongIDs[i];
    }
    r.wOrigDestID = pe.OrigShortDestID;
    r.wOrigLongDestID = pe.OrigLongDestID;
    r.ulUseLongDestIDs = pe.UseLongIDs;
    r.ulLargeTransport = pe.HasLongDestID;
    r.ulType = pe.TypeFlags & kTypeMask;
    r.ulNumPorts = uint32_t(pe.NumLocalPorts);
    r.ulHasDestID = pe.UsesDestID;
    r.ulPerPortRouting = pe.HasPerPortRoutingTables;
    r.ucDefaultPort = pe.GetDefaultPort();
    CopyText(r.szUniqueID, sizeof r.szUniqueID, pe.UniqueID);
}

void CNetworkConversion::ToRecord(const CConnectionPrimitive& c, RioConnection& r)
{
    r.ulUsed = 1;
    r.ulPortA = uint32_t(c.PE1Port);
    r.ulPEA = uint32_t(c.PE1);
    r.ulPortB = uint32_t(c.PE2Port);
    r.ulPEB = uint32_t(c.PE2);
    r.ulTypeA = c.PE1Type & kTypeMask;
    r.ulTypeB = c.PE2Type & kTypeMask;
    CopyText(r.szUniqueID, sizeof r.szUniqueID, std::to_string(c.GetID()));
}

void CNetworkConversion::ToContainer(const CPEList& pes, const CConnectionList& conns, NetworkContainer& out)
{
    out.Allocate(uint32_t(pes.GetCount()), uint32_t(conns.GetCount()));
    // The counts start at 0 and serve as the write index, so after the loops they equal the number
    // of records filled.
    for (const auto& pe : pes)
        ToRecord(*pe, out.PEs[out.Network.ulNumPEs++]);
    for (const auto& c : conns)
        ToRecord(*c, out.Connections[out.Network.ulNumConns++]);
}

// Record 0 is the probe's host. The link details are not in the record, so they come from the
// previous host PE, or are 0 without one.
std::unique_ptr<CPEPrimitive> CNetworkConversion::FromRecord(const RioPE& r, const CPEPrimitive* host)
{
    auto pe = std::make_unique<CPEPrimitive>();
    pe->SetID(int32_t(r.ulNodeID));
    // An unused record becomes a deleted PE instead of being skipped, which keeps list positions
    // equal to record positions.
    pe->SetDeleted(r.ulUsed == 0);
    if (r.ulNodeID == 0)
    {
        pe->IsProbeHost = true;
        pe->IsConnected = true;
        pe->ServerAddress = host ? host->ServerAddress : 0;
        pe->ConnectionType = host ? host->ConnectionType : 0;
    }
    pe->Comment = WindowsLineEnds(TextOf(r.szComment, sizeof r.szComment));
    pe->UniqueID = TextOf(r.szUniqueID, sizeof r.szUniqueID);
    pe->DeviceID = r.wDeviceID;
    pe->VendorID = r.wVendorID;
    pe->ShortDestID = r.wDestID;
    pe->LongDestID = r.wLongDestID;
    pe->VDID_Caps = r.wVDIDCaps;
    pe->VDID_NumSecondaryIDs = r.wNumSecondaryIDs;
    pe->VDID_Impl = r.wVDIDMethod;
    pe->VDID_NumShortIDs = r.wNumVDIDs;
    pe->VDID_NumLongIDs = r.wNumLongVDIDs;
    for (uint32_t i = 0; i < TWFM_MAX_VDIDS; ++i)
    {
        pe->VDID_ShortIDs[i] = r.awVDIDs[i];
        pe->VDID_LongIDs[i] = r.awLongVDIDs[i];
    }
    pe->OrigShortDestID = r.wOrigDestID;
    pe->OrigLongDestID = r.wOrigLongDestID;
    pe->UseLongIDs = r.ulUseLongDestIDs != 0;
    pe->HasLongDestID = r.ulLargeTransport != 0;
    // Unknown is tested first, so a record with both flags is unknown. Neither kind has real IDs
    // to pass on, hence the fixed marker pairs.
    if (r.ulType & TWFM_PE_UNKNOWN)
        pe->SetDeviceType(0xFFFE, 0xFFFE, false, false, false, false);
    else if (r.ulType & TWFM_PE_NULL)
        pe->SetDeviceType(0xFFFF, 0xFFFF, false, false, false, false);
    else
        pe->SetDeviceType(r.wVendorID, r.wDeviceID, r.ulType & TWFM_PE_SWITCH, r.ulType & TWFM_PE_PROCESSOR,
                          r.ulType & TWFM_PE_MEMORY, r.ulType & TWFM_PE_BRIDGE);
    pe->NumLocalPorts = int32_t(r.ulNumPorts);
    pe->UsesDestID = r.ulHasDestID != 0;
    pe->HasPerPortRoutingTables = r.ulPerPortRouting != 0;
    pe->SetDefaultPort(r.ucDefaultPort);
    PortsFromRecord(r, *pe);
    RoutesFromRecord(r, *pe);
    MulticastFromRecord(r, *pe);
    return pe;
}

// Only the ports the PE has: the record's other places hold their initial values.
void CNetworkConversion::PortsFromRecord(const RioPE& r, CPEPrimitive& pe)
{
    // The record's port count is limited to the size of its port array; NumLocalPorts still holds
    // the full number.
    const uint32_t count = std::min<uint32_t>(r.ulNumPorts, TWFM_MAX_PORTS);
    for (uint32_t p = 0; p < count; ++p)
    {
        const RioPort& in = r.aPorts[p];
        PortInfo& out = pe.Ports[p];
        out.InitialWidth = in.ucInitialWidth;
        out.CurrentWidth = in.ucCurrentWidth;
        out.CurrentLane = in.ucCurrentLane;
        out.OverrideWidth = in.ucOverrideWidth;
        out.PoweredDown = in.ulPoweredDown != 0;
        out.PortType = in.ulPortType <= 2 ? int32_t(in.ulPortType) : 0;
        out.SpeedMHz = in.ulSpeedMHz;
    }
}

void CNetworkConversion::RoutesFromRecord(const RioPE& r, CPEPrimitive& pe)
{
    // Goes through every table slot, not just the PE's own ports. A table is created only for a
    // slot with entries, so a PE without routes ends up with no tables.
    for (uint32_t p = 0; p < TWFM_MAX_PORTS; ++p)
    {
        const int32_t handle = r.alRouteLists[p];
        uint32_t count = 0;
        if (handle == -1 || TWFM_RT_GetRouteEntryCount(handle, &count) != 1 || count == 0)
            continue;
        const RouteEntry* entries = TWFM_RT_GetRouteEntries(handle);
        CRoutingTable* table = pe.GetOrCreateRoutingTable(int(p));
        // Entry types above 5 are stored as 5. A null entry array leaves the new table empty.
        for (uint32_t i = 0; entries && i < count; ++i)
            table->SetRoute(entries[i].wDestID, entries[i].ucPort,
                            int32_t(std::min<uint32_t>(entries[i].ulType, 5)),
                            int32_t(entries[i].ulSpecialType), false);
        // Cleared after the last SetRoute, so that entries just loaded do not count as edits.
        table->ClearModified();
    }
}

// Capabilities and masks are taken over separately: masks are added even when the capabilities are
// not known.
void CNetworkConversion::MulticastFromRecord(const RioPE& r, CPEPrimitive& pe)
{
    if (r.ulMcastCapsKnown)
        pe.Multicast.SetCaps(r.ulMcastSupported, r.ulMcastSimpleAssoc, r.ulMcastBlockAssoc,
                             r.ulMcastPerPortAssoc, int32_t(r.ulMcastMaxAssocPerMask),
                             int32_t(r.ulMcastMaxMasks), r.ulMcastNeedsRoutes);
    for (uint32_t m = 0; r.pMcastMasks && m < r.ulNumMcastMasks; ++m)
    {
        const RioMulticastMask& mask = r.pMcastMasks[m];
        // Destination IDs and ports are added by the index AddMask returns, which need not equal
        // the mask's own ID.
        const int index = pe.Multicast.AddMask(int32_t(mask.ulMaskID));
        for (uint32_t i = 0; mask.pulDestIDs && i < mask.ulNumDestIDs; ++i)
            pe.Multicast.AddMaskDestID(index, int32_t(mask.pulDestIDs[i]));
        for (uint32_t i = 0; mask.pulPorts && i < mask.ulNumPorts; ++i)
            pe.Multicast.AddMaskPort(index, int32_t(mask.pulPorts[i]));
    }
}

std::unique_ptr<CConnectionPrimitive> CNetworkConversion::FromRecord(const RioConnection& r, int32_t id)
{
    auto c = std::make_unique<CConnectionPrimitive>();
    c->SetID(id);
    c->SetDeleted(r.ulUsed == 0);
    c->PE1 = int32_t(r.ulPEA);
    c->PE1Port = int32_t(r.ulPortA);
    c->PE2 = int32_t(r.ulPEB);
    c->PE2Port = int32_t(r.ulPortB);
    c->PE1Type = r.ulTypeA;
    c->PE2Type = r.ulTypeB;
    c->SetStatus(StatusText(r.ulStatus));
    return c;
}

// The host must not be an element of pes, because the list is emptied before the host is read for
// record 0.
void CNetworkConversion::FromContainer(const RioNetwork& net, const CPEPrimitive* host, CPEList& pes,
                                       CConnectionList& conns)
{
    pes.RemoveAll();
    conns.RemoveAll();
    for (uint32_t i = 0; i < net.ulNumPEs && i < net.ulMaxPEs; ++i)
        pes.Add(FromRecord(net.pPEs[i], host));
    for (uint32_t i = 0; i < net.ulNumConns && i < net.ulMaxConns; ++i)
        conns.Add(FromRecord(net.pConns[i], int32_t(i)));
}
