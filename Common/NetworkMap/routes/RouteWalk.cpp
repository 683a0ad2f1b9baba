/*
 * Follows a destination ID through the map one connection at a time, giving the connections
 * crossed and the PEs stepped to. Walk gets a port from FirstOutputPort, crosses the live
 * connection on it, and then asks NextOutputPort at each switch it enters. Both go through LookUp
 * for tables and DefaultPortOf for the fallback, and hand the port back through a reference that
 * counts only when they return true.
 */
#include "RouteWalk.h"

#include "ConnectionList.h"
#include "PEList.h"

// A table passed over because of kUnmodifiedTables looks the same to the callers as a missing one,
// so they go on to the next table or the default port.
static bool LookUp(const CRoutingTable* table, uint16_t target, CRouteWalk::TableChoice tables, int& port)
{
    if (!table || (tables == CRouteWalk::kUnmodifiedTables && table->IsModified()))
    {
        return false;
    }
    uint8_t found = 0;
    if (table->FindRoute(target, &found) < 0)
    {
        return false;
    }
    port = found;
    return true;
}

static bool DefaultPortOf(const CPEPrimitive& pe, int& port)
{
    if (pe.HasDefaultPort())
    {
        port = pe.GetDefaultPort();
    }
    return pe.HasDefaultPort();
}

bool CRouteWalk::FirstOutputPort(const CPEPrimitive& start, uint16_t target, TableChoice tables, int& outPort)
{
    if (!start.IsSwitch())
    {
        outPort = 0;
        return true;
    }
    // Nothing has entered the start PE, so no input port singles out a table: the first local port
    // whose table knows the target decides.
    for (int p = 0; p < start.NumLocalPorts && p < CPEPrimitive::kMaxPorts; ++p)
    {
        if (LookUp(start.GetRoutingTable(p), target, tables, outPort))
        {
            return true;
        }
    }
    return DefaultPortOf(start, outPort);
}

bool CRouteWalk::NextOutputPort(const CPEPrimitive& pe, int inPort, uint16_t target, TableChoice tables,
                                int& outPort)
{
    if (pe.NumLocalPorts == 2)
    {
        // Entering by port 1 leaves by 0, entering by port 0 leaves by 1; no table or default port
        // is consulted.
        outPort = inPort == 1 ? 0 : 1;
        return true;
    }
    return LookUp(pe.GetInputTable(inPort), target, tables, outPort) || DefaultPortOf(pe, outPort);
}

RouteWalkResult CRouteWalk::Walk(const CPEList& pes, const CConnectionList& conns, int32_t startPE,
                                 uint16_t targetDestID, TableChoice tables)
{
    RouteWalkResult result;
    const CPEPrimitive* pe = pes.GetAt(startPE);
    int outPort = 0;
    if (!pe || !FirstOutputPort(*pe, targetDestID, tables, outPort))
    {
        return result;
    }
    for (int steps = 0; steps < pes.GetCount(); ++steps)
    {
        const CConnectionPrimitive* c = conns.FindLiveByPort(pe->GetID(), outPort);
        if (!c)
        {
            return result;
        }
        // The port is compared as well as the PE, because a connection may join two ports of the
        // same PE, where the ID alone would not tell the ends apart.
        const bool leavesByEnd1 = c->PE1 == pe->GetID() && c->PE1Port == outPort;
        const int32_t nextID = leavesByEnd1 ? c->PE2 : c->PE1;
        const int inPort = leavesByEnd1 ? c->PE2Port : c->PE1Port;
        // Recorded before the far PE is checked, so a walk that ends at a missing or deleted PE
        // has one more connection than PEs.
        result.Connections.push_back(c->GetID());
        pe = pes.GetAt(nextID);
        if (!pe || pe->IsDeleted())
        {
            return result;
        }
        result.PEs.push_back(nextID);
        if (pe->MatchesDestID(targetDestID, true, true))
        {
            result.Reached = true;
            return result;
        }
        if (!pe->IsSwitch() || !NextOutputPort(*pe, inPort, targetDestID, tables, outPort))
        {
            return result;
        }
    }
    return result;
}
