// Programming or testing the entries for one destination ID in the switches along a route of the map.
#include "DiscoveryEngine.h"

#include "NetworkModel.h"
#include "RioHal.h"
#include "RouteFinder.h"
#include "SettingsStore.h"
#include "StringPrintf.h"

namespace
{
constexpr uint32_t kHostDevice = 0xFFFFFFFF;

struct Address
{
    uint32_t destId;
    uint8_t hops;
};

// One switch of a route, the address it is reached at, and the entry for destID it needs.
struct Hop
{
    CPEPrimitive& pe;
    int32_t node;
    Address at;
    uint8_t inPort;
    uint8_t outPort;
    uint16_t destID;

    uint8_t Table() const { return pe.HasPerPortRoutingTables ? inPort : 0xFF; }
};

// A switch other than the host is reached by maintenance packets through a route the HAL programs.
bool Reach(CDiscovery& engine, CRioHal& hal, CNetworkModel& model, const CPEPrimitive& host, int32_t node,
           Address& at)
{
    const bool large = GetDefaultDestIDSize() == 16;
    uint32_t hops = 0;
    const int32_t status = hal.ProgramRouteToPE(model.ActiveConnections, host.GetID(), node, large, hops);
    if (status != 0)
    {
        engine.LogError(status, StringPrintf("configuring FF routing tables to get to node %d", node));
        return false;
    }
    at = Address{large ? 0xFFFFu : 0xFFu, uint8_t(hops)};
    return true;
}

// The switch's entry lets the route pass when it is unused (or a reverse route may share it) or already
// sends destID out of the route's port.
bool TestEntry(CDiscovery& engine, CRioHal& hal, const Hop& hop, bool reverse)
{
    uint8_t port = 0;
    uint32_t type = 0, special = 0;
    const int32_t status = hal.RouteGetEntry(hop.pe.VendorID, hop.pe.DeviceID, 0, hop.at.destId, hop.at.hops,
                                             hop.Table(), hop.destID, port, type, special);
    if (status != 0)
    {
        engine.LogError(status, StringPrintf(reverse ? "testing routing table entry to switch at node %d"
                                                     : "reading routing table entry to switch at node %d",
                                             hop.node));
        return false;
    }
    if (type == 0 || type == 1 || (!reverse && type == 2) || (type == 3 && port == hop.outPort))
        return true;
    engine.Log(
        type == 3
            ? StringPrintf("There is already an existing port route to port %d here, so can't modify it.\n",
                           port)
            : StringPrintf("There is already a type %d routing table entry here, so can't modify it.\n",
                           int(type)));
    return false;
}

// Writes the entry to the switch and to the map's table of it, which then matches the switch.
bool WriteEntry(CDiscovery& engine, CRioHal& hal, const Hop& hop)
{
    const int32_t status = hal.RouteAddEntry(hop.pe.VendorID, hop.pe.DeviceID, 0, hop.at.destId, hop.at.hops,
                                             hop.Table(), hop.destID, hop.outPort, 3, 0);
    if (status != 0)
    {
        engine.LogError(status, StringPrintf("adding routing table entry to switch at node %d", hop.node));
        return false;
    }
    CRoutingTable* table = hop.pe.GetOrCreateRoutingTable(hop.pe.HasPerPortRoutingTables ? hop.inPort : 0);
    table->SetRoute(hop.destID, hop.outPort, 3, 0, false);
    table->ClearModified();
    return true;
}
} // namespace

// One switch of the route: reached (a temporary route when needed), then its entry for destID written
// or compared with the route's output port.
bool CDiscovery::RouteHop(CNetworkModel& model, int32_t node, uint8_t inPort, uint8_t outPort,
                          uint16_t destID, bool reverse, bool write)
{
    const char* format =
        write     ? "Adding forward route to port %d of PE %d for destination ID %Xh to go out port %d\n"
        : reverse ? "Testing reverse route to port %d of PE %d for destination ID %Xh to go out port %d\n"
                  : "Testing forward route to port %d of PE %d for destination ID %Xh to go out port %d\n";
    Log(StringPrintf(format, inPort, node + 1, destID, outPort));
    CPEPrimitive* pe = model.ActivePEs.FindByID(node);
    const CPEPrimitive* host = model.ActivePEs.GetConnectedHost();
    if (!pe || !host)
    {
        Log(StringPrintf("Unable to locate PE structure for node %d\n", node));
        return false;
    }
    Hop hop{*pe, node, Address{kHostDevice, 0}, inPort, outPort, destID};
    if (pe->GetID() != host->GetID() && !Reach(*this, *m_hal, model, *host, node, hop.at))
        return false;
    return write ? WriteEntry(*this, *m_hal, hop) : TestEntry(*this, *m_hal, hop, reverse);
}

// The PEs between the route's ends, each with the port the packet enters by and the one it leaves by;
// in reverse the packet runs from the far end back, through the same PEs with the ports swapped.
bool CDiscovery::WalkRoute(CNetworkModel& model, const CRouteFinder& route, uint16_t destID, int hops,
                           bool reverse, bool write)
{
    const int n = route.GetNumHops();
    int treated = 0;
    for (int k = 1; k < n && treated < hops; ++k, ++treated)
    {
        const int i = reverse ? n - k : k;
        const CRouteHop& before = *route.GetHop(i - 1);
        const CRouteHop& after = *route.GetHop(i);
        const uint8_t in = uint8_t(reverse ? after.OutPort : before.InPort);
        const uint8_t out = uint8_t(reverse ? before.InPort : after.OutPort);
        if (!RouteHop(model, int32_t(after.NearNode), in, out, destID, reverse, write))
            return false;
    }
    if (!write)
        Log("No conflicts found.\n");
    return true;
}

bool CDiscovery::ProgramRoute(CNetworkModel& model, const CPEPrimitive&, const CRouteFinder& route,
                              uint16_t destID, int hops, bool reverse)
{
    return WalkRoute(model, route, destID, hops, reverse, true);
}

bool CDiscovery::TestRoute(CNetworkModel& model, const CPEPrimitive&, const CRouteFinder& route,
                           uint16_t destID, int hops, bool reverse)
{
    return WalkRoute(model, route, destID, hops, reverse, false);
}
