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
    const bool large = GetDefaultDestIDSize() == 16;
    uint32_t hops = 0;
    Address at{kHostDevice, 0};
    if (pe->GetID() != host->GetID())
    {
        const int32_t status =
            m_hal->ProgramRouteToPE(model.ActiveConnections, host->GetID(), node, large, hops);
        if (status != 0)
        {
            LogError(status, StringPrintf("configuring FF routing tables to get to node %d", node));
            return false;
        }
        at = Address{large ? 0xFFFFu : 0xFFu, uint8_t(hops)};
    }
    const uint8_t table = pe->HasPerPortRoutingTables ? inPort : 0xFF;
    if (!write)
    {
        uint8_t port = 0;
        uint32_t type = 0, special = 0;
        const int32_t status = m_hal->RouteGetEntry(pe->VendorID, pe->DeviceID, 0, at.destId, at.hops, table,
                                                    destID, port, type, special);
        if (status != 0)
        {
            LogError(status, StringPrintf(reverse ? "testing routing table entry to switch at node %d"
                                                  : "reading routing table entry to switch at node %d",
                                          node));
            return false;
        }
        if (type == 0 || type == 1 || (!reverse && type == 2) || (type == 3 && port == outPort))
            return true;
        Log(type == 3
                ? StringPrintf(
                      "There is already an existing port route to port %d here, so can't modify it.\n", port)
                : StringPrintf("There is already a type %d routing table entry here, so can't modify it.\n",
                               int(type)));
        return false;
    }
    const int32_t status =
        m_hal->RouteAddEntry(pe->VendorID, pe->DeviceID, 0, at.destId, at.hops, table, destID, outPort, 3, 0);
    if (status != 0)
    {
        LogError(status, StringPrintf("adding routing table entry to switch at node %d", node));
        return false;
    }
    CRoutingTable* model_table = pe->GetOrCreateRoutingTable(pe->HasPerPortRoutingTables ? inPort : 0);
    model_table->SetRoute(destID, outPort, 3, 0, false);
    model_table->ClearModified();
    return true;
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
