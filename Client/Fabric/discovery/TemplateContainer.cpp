/*
 * Fills a framework container from the model's PEs and connections. Build lets the general
 * conversion create the records, then goes over them by index to add port details, routing tables
 * and link states. Route entries are kept in lists allocated from the framework's route pool, and
 * a PE record holds only their handles.
 */
#include "TemplateContainer.h"

#include "ConnectionList.h"
#include "NetworkConversion.h"
#include "PEList.h"
#include "RoutePool.h"
#include "RoutingTable.h"

#include <algorithm>

namespace
{
// The model's link codes (0 Up, 1 Intermittent, 2 Down) as the framework's (0 Up, 1 Down, 2 Intermittent).
uint32_t LinkStatus(int32_t status)
{
    switch (status)
    {
    case CConnectionPrimitive::kUp:
        return eTWFM_LinkUp;
    case CConnectionPrimitive::kIntermittent:
        return eTWFM_LinkIntermittent;
    default:
        return eTWFM_LinkDown;
    }
}
} // namespace

void CTemplateContainer::PortsToRecord(const CPEPrimitive& pe, RioPE& record)
{
    // A PE with more ports than the record's fixed array can hold is cut off at TWFM_MAX_PORTS;
    // without the limit the loop would write past aPorts.
    const int count = std::min<int>(pe.NumLocalPorts, int(TWFM_MAX_PORTS));
    for (int p = 0; p < count; ++p)
    {
        const PortInfo& in = pe.Ports[p];
        RioPort& out = record.aPorts[p];
        out.ucInitialWidth = uint8_t(in.InitialWidth);
        out.ucCurrentWidth = uint8_t(in.CurrentWidth);
        out.ucCurrentLane = uint8_t(in.CurrentLane);
        out.ucOverrideWidth = uint8_t(in.OverrideWidth);
        out.ulPoweredDown = in.PoweredDown ? 1 : 0;
        // A port type outside 0 to 2 is stored as 0.
        out.ulPortType = in.PortType >= 0 && in.PortType <= 2 ? uint32_t(in.PortType) : 0;
        out.ulSpeedMHz = in.SpeedMHz;
    }
}

void CTemplateContainer::RoutesToRecord(const CPEPrimitive& pe, RioPE& record)
{
    pe.ForEachRoutingTable(
        [&record](int slot, const CRoutingTable& table)
        {
            if (slot < 0 || slot >= int(TWFM_MAX_PORTS))
                return;
            const int32_t handle = TWFM_RT_AllocRouteList();
            // When the pool gives no list, the slot keeps the value the record already had and the
            // other tables are still tried.
            if (handle < 0)
                return;
            TWFM_RT_ReserveRouteEntries(handle, uint32_t(table.GetRouteCount()));
            for (int i = 0; i < table.GetRouteCount(); ++i)
            {
                RouteEntry entry{};
                int32_t type = 0, special = 0;
                table.GetRoute(i, &entry.wDestID, &entry.ucPort, &type, &special);
                // Clamped before the unsigned cast: -1 becomes 0 rather than a huge number, and 7
                // becomes 5.
                entry.ulType = uint32_t(std::clamp(type, 0, 5));
                entry.ulSpecialType = uint32_t(special);
                TWFM_RT_AddRouteEntry(handle, &entry);
            }
            // The handle leaves with the record and is not freed here, so the list must outlive
            // this call.
            record.alRouteLists[slot] = handle;
        });
}

void CTemplateContainer::Build(const CPEList& pes, const CConnectionList& conns, NetworkContainer& out)
{
    // Must run first: the loops below index out.PEs and out.Connections by list position, so they
    // need one record per element, in the same order.
    CNetworkConversion::ToContainer(pes, conns, out);
    for (int i = 0; i < pes.GetCount(); ++i)
    {
        PortsToRecord(*pes.GetAt(i), out.PEs[size_t(i)]);
        RoutesToRecord(*pes.GetAt(i), out.PEs[size_t(i)]);
    }
    for (int i = 0; i < conns.GetCount(); ++i)
        out.Connections[size_t(i)].ulStatus = LinkStatus(conns.ElementAt(i)->Status);
}
