// CRioHal's routes to a PE of the map: which destination ID and hop count reach it under the map's
// routing tables, and a temporary route through the switches of a path when none does.
#include "RioHal.h"

#include "ConnectionList.h"
#include "DebugLog.h"
#include "PEList.h"
#include "RouteFinder.h"
#include "RouteWalk.h"
#include "StatusCodes.h"

#include <string>
#include <vector>

namespace
{
constexpr uint32_t kHostDevice = 0xFFFFFFFF;
constexpr uint16_t kNoID = 0xFFFF;
constexpr uint32_t kFeaturesCar = 0x10;
constexpr uint32_t kSwitchPortInfoCar = 0x14;
constexpr uint32_t kFeatureSwitch = 1u << 28;
constexpr uint32_t kPriority = 2;

void RouteLog(const std::string& text)
{
    CDebugLog::GetInstance().WriteText(DEBUG_LOG_FIND_ROUTE, text);
}

// The IDs a PE answers to, its own first: its destination ID when it uses one, then its secondary IDs
// of the current size.
std::vector<uint16_t> IDsOf(const CPEPrimitive& pe)
{
    std::vector<uint16_t> ids;
    if (pe.UsesDestID)
        ids.push_back(pe.GetDestID());
    uint16_t id = 0;
    int pos = 0;
    for (bool more = pe.GetFirstVDID(id, pos); more; more = pe.GetNextVDID(id, pos))
        ids.push_back(id);
    return ids;
}

// The hop that crossed connection c from near to far.
CRouteHop HopOf(const CConnectionPrimitive& c, int32_t nearPE, int32_t farPE)
{
    const bool forward = c.PE1 == nearPE && c.PE2 == farPE;
    return CRouteHop{uint32_t(forward ? c.PE2Port : c.PE1Port), uint32_t(forward ? c.PE1Port : c.PE2Port),
                     uint32_t(farPE), uint32_t(nearPE)};
}

int32_t TryIDs(const CPEPrimitive& host, const CPEPrimitive& target, const CPEPrimitive& owner,
               const CPEList& pes, const CConnectionList& conns, uint16_t hostId, int32_t mode,
               CRouteFinder& route, uint16_t& used, const char* format)
{
    for (uint16_t id : IDsOf(owner))
    {
        if (id == kNoID)
            continue;
        char line[80];
        std::snprintf(line, sizeof line, format, id);
        RouteLog(line);
        if (CRioHal::CheckRouteByTables(pes, conns, host.GetID(), target.GetID(), hostId, id, &route, mode) ==
            0)
        {
            used = id;
            return 0;
        }
    }
    return TW_ERR_NO_ROUTE;
}
} // namespace

// The walk is CRouteWalk's, the one the map's visual routes and route checks take: a switch forwards an
// ID by the table of the port it entered by (or its shared table), and an ID the table does not hold by
// its default port, as the switches' Default Port CSR does (and the simulated switches with it); a
// two-port switch forwards out of its other port. A routing loop ends the walk.
int32_t CRioHal::CheckRouteByTables(const CPEList& pes, const CConnectionList& conns, int32_t hostPE,
                                    int32_t targetPE, uint16_t, uint16_t destId, CRouteFinder* route,
                                    int32_t mode)
{
    if (route)
        route->RemoveAll();
    if (!pes.GetAt(hostPE))
        return TW_ERR_NO_ROUTE;
    const RouteWalkResult walk =
        CRouteWalk::Walk(pes, conns, hostPE, destId,
                         mode == kUnmodifiedTables ? CRouteWalk::kUnmodifiedTables : CRouteWalk::kAllTables);
    int32_t nearPE = hostPE;
    for (size_t i = 0; i < walk.PEs.size(); ++i)
    {
        if (route)
            route->AddHop(HopOf(*conns.GetAt(walk.Connections[i]), nearPE, walk.PEs[i]));
        if (walk.PEs[i] == targetPE)
            return 0;
        nearPE = walk.PEs[i];
    }
    if (route)
        route->RemoveAll();
    return TW_ERR_NO_ROUTE;
}

int32_t CRioHal::FindRouteToPE(const CPEPrimitive& host, const CPEPrimitive& target, const CPEList& pes,
                               const CConnectionList& conns, uint32_t& destId, uint32_t& hopCount,
                               bool useEditedTables, CRouteFinder* route)
{
    const int32_t mode = useEditedTables ? kAllTables : kUnmodifiedTables;
    if (route)
        route->RemoveAll();
    if (&host == &target || host.GetID() == target.GetID())
    {
        destId = kHostDevice;
        hopCount = 0;
        return 0;
    }
    const uint16_t hostId = host.UsesDestID ? host.GetDestID() : kNoID;
    CRouteFinder found;
    uint16_t used = 0;
    int32_t status = TW_ERR_NO_ROUTE;
    if (hostId != kNoID)
    {
        RouteLog("Looking for routes using host ID " + std::to_string(hostId) + "\n");
        status = TryIDs(host, target, target, pes, conns, hostId, mode, found, used,
                        "Looking for routes using target ID %d\n");
    }
    for (int i = 0; status != 0 && i < pes.GetCount(); ++i)
    {
        const CPEPrimitive& pe = *pes.GetAt(i);
        RouteLog("Scanning PE" + std::to_string(i) + "\n");
        if (pe.IsDeleted())
            RouteLog("Ignoring PE" + std::to_string(i) + " because it has been deleted\n");
        else if (!pe.UsesDestID && pe.GetNumVDIDs() == 0)
            RouteLog("Ignoring PE" + std::to_string(i) + " because it does not use a destination ID\n");
        else if (pe.GetID() == host.GetID())
            RouteLog("Ignoring PE" + std::to_string(i) + " because it is the host PE\n");
        else
            status = TryIDs(host, target, pe, pes, conns, hostId, mode, found, used,
                            "Checking path to PE with DestID=%d\n");
    }
    if (status != 0)
    {
        RouteLog("There is no *real* route available.  Must use FF routing\n");
        return TW_ERR_NO_ROUTE;
    }
    destId = used;
    hopCount = uint32_t(found.GetHopCount());
    char line[64];
    std::snprintf(line, sizeof line, "Use destID %x to get to target\n", used);
    RouteLog(line);
    RouteLog("Use hop count " + std::to_string(hopCount) + " to get to target\n");
    std::string text;
    found.Format(text);
    RouteLog("Route:\n" + text);
    if (route)
        *route = found;
    return 0;
}

// One switch of the path: the routed ID out toward the target, the host's ID back by the port the
// request came in on. A switch that cannot route the ID by its table takes it as its default port.
int32_t CRioHal::ProgramHop(uint32_t destId, uint8_t hopCount, uint16_t routedId, uint16_t hostId,
                            uint8_t outPort)
{
    uint16_t device = 0;
    uint16_t vendor = 0;
    uint32_t features = 0;
    int32_t status = GetDeviceAndVendor(0, destId, hopCount, device, vendor);
    if (status == 0)
        status = MaintRead(0, destId, hopCount, kFeaturesCar, &features, 1, 0, kPriority);
    if (status != 0 || !(features & kFeatureSwitch))
        return status;
    uint32_t portInfo = 0;
    status = MaintRead(0, destId, hopCount, kSwitchPortInfoCar, &portInfo, 1, 0, kPriority);
    if (status != 0)
        return status;
    const uint8_t inPort = uint8_t(portInfo & 0xFF);
    const bool perPort = IsPerPortRouting(vendor, device) == 1;
    status = RouteAddEntry(vendor, device, 0, destId, hopCount, perPort ? inPort : 0xFF, routedId, outPort,
                           eTWFM_RouteTypePort, 0);
    if (status == TW_ERR_FABRIC_ROUTING_UNSUPPORTED)
        status = SetDefaultPort(vendor, device, 0, destId, hopCount, outPort);
    if (status != 0)
        return status;
    return RouteAddEntry(vendor, device, 0, destId, hopCount, perPort ? outPort : 0xFF, hostId, inPort,
                         eTWFM_RouteTypePort, 0);
}

// A path that does not exist leaves nothing to address the target by: that is no route, never success
// with hop count 0 (which would address the first PE beyond the host instead).
int32_t CRioHal::ProgramRouteToPE(const CConnectionList& conns, int32_t hostNode, int32_t targetNode,
                                  bool largeIds, uint32_t& hopCount)
{
    hopCount = 0;
    CRouteFinder path;
    path.FindRoute(&conns, hostNode, targetNode);
    if (path.GetNumHops() == 0)
        return hostNode == targetNode ? 0 : TW_ERR_NO_ROUTE;
    uint16_t id8 = 0xFF;
    uint16_t id16 = 0xFFFF;
    int32_t status = GetDeviceID(0, kHostDevice, 0, &id8, &id16);
    if (status != 0)
        return status;
    const uint16_t hostId = largeIds ? id16 : id8;
    const uint16_t routedId = largeIds ? 0xFFFF : 0xFF;
    // The host itself is reached as the local device; the PEs after it by the routed ID, hop 0, 1, ...
    for (int i = 0; i < path.GetNumHops(); ++i)
    {
        const uint32_t destId = i == 0 ? kHostDevice : routedId;
        const uint8_t hops = uint8_t(i == 0 ? 0 : i - 1);
        status = ProgramHop(destId, hops, routedId, hostId, uint8_t(path.GetHop(i)->OutPort));
        if (status != 0)
            return status;
    }
    hopCount = uint32_t(path.GetHopCount());
    return 0;
}
