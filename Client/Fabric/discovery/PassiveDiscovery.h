#pragma once

#include "RouteFinder.h"

#include <cstdint>
#include <set>
#include <vector>

class CDiscovery;
class CNetworkModel;
class CPEPrimitive;
class CConnectionPrimitive;

// A route that the tables held in the map already send a destination ID along.
struct ExistingRoute
{
    uint16_t DestID = 0;
    CRouteFinder Route;
};

// Passive discovery: maps a fabric another host configured without enumerating it, then joins the
// tool's host to the routes the switches already hold, identifying PEs that did not answer the walk by
// the IDs the tables send towards them. It runs the discovery engine's walk and route programming and
// logs through it; the engine knows nothing of it.
class CPassiveDiscovery
{
public:
    // Maps a fabric another host configured, without locks or new IDs, and routes this host into it.
    static int32_t Run(CDiscovery& engine, bool log, CNetworkModel& model, bool largeIds,
                       const CPEPrimitive* hostPE);

    // Every route the map's tables send destID along from pe, entered through arrivalPort, that ends
    // at an end point. A switch already on the route ends it: the tables hold a loop there.
    static void FindExistingRoutes(const CNetworkModel& model, uint16_t destID, const CRouteFinder& soFar,
                                   int32_t arrivalPort, const CPEPrimitive& pe,
                                   std::vector<ExistingRoute>& out, CDiscovery* log = nullptr);
    // Joins host onto the existing route (from source to destination) at one of its switches: the
    // shortest path from host to that switch, tested against the tables and programmed for the
    // route's ID. On success the route becomes the joined one, from host to destination.
    bool MakeOnramp(const CPEPrimitive& host, const CPEPrimitive& source, const CPEPrimitive& destination,
                    ExistingRoute& existing);
    // Replaces the Unknown PE's "ffffffff" UniqueID suffix; a UniqueID without it is left as it is.
    static bool PatchUniqueID(std::string& uniqueID, uint16_t deviceID, uint16_t vendorID);

private:
    CPassiveDiscovery(CDiscovery& engine, CNetworkModel& model, bool largeIds);

    // What the walk writes, told before anything is written; true to go ahead.
    static bool ConfirmWrites();
    // Resolves the Unknown PEs and routes the host to the known end points of the map.
    void ResolveMap();

    struct Link
    {
        CPEPrimitive* far = nullptr;
        int32_t farPort = 0;
        CConnectionPrimitive* connection = nullptr;
    };
    Link LinkAt(const CPEPrimitive& pe, int32_t port) const;
    bool SwitchBehind(const CPEPrimitive& pe, const char* kind, Link& link) const;
    static void Search(const CNetworkModel& model, uint16_t destID, const CRouteFinder& soFar,
                       int32_t arrivalPort, const CPEPrimitive& pe, std::vector<ExistingRoute>& out,
                       std::set<int32_t>& onRoute, CDiscovery* log);
    CRouteFinder HostHop(int32_t& hostSwitchPort) const;
    bool ReturnPath(CPEPrimitive& pe, const Link& link);
    // The routes the tables of from's switch send destID along to target: from itself (entering by
    // from's port) and, with a table per port, from each other port's neighbour through the switch.
    std::vector<ExistingRoute> RoutesToward(uint16_t destID, const CPEPrimitive& from,
                                            const CPEPrimitive& target) const;
    // The first of routes that starts at from, or else the first MakeOnramp joins from onto; none when
    // neither is there.
    const ExistingRoute* UseOrJoin(std::vector<ExistingRoute>& routes, const CPEPrimitive& from,
                                   const CPEPrimitive& to, const char* foundText);
    std::vector<uint16_t> CandidateIDs(const CPEPrimitive& sw, int32_t port) const;
    void ResolveUnknown(CPEPrimitive& unknown);
    void RouteToKnown(CPEPrimitive& known);
    bool IdentifyPE(CPEPrimitive& unknown, uint16_t destID, int hops);
    void AppendComment(CPEPrimitive& pe, const std::string& text);

    CDiscovery& m_engine;
    CNetworkModel& m_model;
    bool m_largeIds;
};
