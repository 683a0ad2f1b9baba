#include "FabricRoutes.h"

#include "RioHal.h"
#include "RoutingTable.h"

#include <deque>
#include <vector>

namespace
{
// For every PE, the port through which it reaches target on a shortest path (-1: none or itself).
std::vector<int32_t> PortsToward(const CNetworkModel& model, int32_t target)
{
    const int count = model.ActivePEs.GetCount();
    std::vector<int32_t> port(size_t(count), -1);
    std::vector<bool> seen(size_t(count), false);
    std::deque<int32_t> queue{target};
    seen[size_t(target)] = true;
    while (!queue.empty())
    {
        const int32_t at = queue.front();
        queue.pop_front();
        if (at != target && !model.ActivePEs.GetAt(at)->IsSwitch())
            continue; // only switches pass packets on
        for (const auto& c : model.ActiveConnections)
        {
            for (const auto& [near, nearPort, far] :
                 {std::tuple{c->PE1, c->PE1Port, c->PE2}, std::tuple{c->PE2, c->PE2Port, c->PE1}})
            {
                (void)nearPort;
                if (far != at || seen[size_t(near)] || model.ActivePEs.GetAt(near)->IsNull())
                    continue;
                seen[size_t(near)] = true;
                port[size_t(near)] = far == c->PE2 ? c->PE1Port : c->PE2Port;
                queue.push_back(near);
            }
        }
    }
    return port;
}

void SetModelRoute(CPEPrimitive& sw, uint16_t destID, uint8_t port)
{
    const int slots = sw.HasPerPortRoutingTables ? sw.NumLocalPorts : 0;
    for (int slot = 0; slot <= slots; ++slot)
        sw.GetOrCreateRoutingTable(slot)->SetRoute(destID, port, 3, 0, false);
}
} // namespace

int32_t RouteDiscoveredFabric(CNetworkModel& model)
{
    CRioHal& hal = *CRioHal::GetInstance();
    for (const auto& target : model.ActivePEs)
    {
        if (!target->UsesDestID)
            continue;
        const std::vector<int32_t> ports = PortsToward(model, target->GetID());
        for (const auto& sw : model.ActivePEs)
        {
            if (!sw->IsSwitch() || ports[size_t(sw->GetID())] < 0)
                continue;
            uint32_t hops = 0;
            int32_t status = hal.ProgramRouteToPE(model.ActiveConnections, 0, sw->GetID(), false, hops);
            const uint8_t port = uint8_t(ports[size_t(sw->GetID())]);
            if (status == 0)
                status = hal.RouteAddEntry(sw->VendorID, sw->DeviceID, 0, 0xFF, uint8_t(hops), 0xFF,
                                           target->ShortDestID, port, 3, 0);
            if (status != 0)
                return status;
            SetModelRoute(*sw, target->ShortDestID, port);
        }
    }
    return 0;
}
