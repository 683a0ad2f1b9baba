#pragma once

#include <cstdint>
#include <vector>

class CPEList;
class CConnectionList;
class CPEPrimitive;

struct RouteWalkResult
{
    bool Reached = false;             // the walk ended at a PE that answers to the target ID
    std::vector<int32_t> Connections; // IDs of the connections crossed, in order
    std::vector<int32_t> PEs;         // IDs of the PEs stepped to, in order (the start not included)
};

// The walk a packet takes through the map's routing tables from one PE toward a destination ID. It serves
// the route-passes-through question, visual routes and the route checks, so all of them agree.
//
// A switch picks its output port from the table of the port the packet entered by (or its shared table),
// falling back to its default port; a two-port switch always forwards out of its other port. The walk
// ends at the PE that answers to the target (base or secondary ID), at a PE that is not a switch, at a
// missing table, route or connection, and after as many steps as there are PEs, which only a routing loop
// reaches.
class CRouteWalk
{
public:
    enum TableChoice
    {
        kAllTables,       // the tables as the map holds them
        kUnmodifiedTables // tables edited but not yet written to the device count as missing
    };

    static RouteWalkResult Walk(const CPEList& pes, const CConnectionList& conns, int32_t startPE,
                                uint16_t targetDestID, TableChoice tables = kAllTables);

private:
    static bool FirstOutputPort(const CPEPrimitive& start, uint16_t target, TableChoice tables, int& outPort);
    static bool NextOutputPort(const CPEPrimitive& pe, int inPort, uint16_t target, TableChoice tables,
                               int& outPort);
};
