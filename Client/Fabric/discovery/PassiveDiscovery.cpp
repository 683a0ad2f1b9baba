/*
 * Discovers a fabric without enumerating it, then works out what its unknown end points are and
 * makes its end points reachable from the host. Run asks for consent, lets the engine walk the
 * fabric into a copy of the model, has ResolveMap improve the copy and only then replaces the
 * caller's model. For each PE, a way back to the host comes first, then a route out: one the
 * switches already hold, or an on-ramp onto one. Entries written to switches also go into the
 * copy's tables, so PEs handled later can build on them.
 */
#include "PassiveDiscovery.h"

#include "DiscoveryEngine.h"
#include "NetworkModel.h"
#include "RioHal.h"
#include "RoutingTable.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>

namespace
{
constexpr int32_t kPortRoute = 3;
constexpr uint32_t kEndPointTypes = CPEPrimitive::kBridge | CPEPrimitive::kMemory | CPEPrimitive::kProcessor;

// The PE at the far end of (pe, port), its port, and the connection; empty when there is none.
struct FarEnd
{
    CPEPrimitive* pe = nullptr;
    int32_t port = 0;
    CConnectionPrimitive* connection = nullptr;
};

// A connection may name its two PEs in either order, so both ends are compared. The first match
// that is not deleted wins; its PE can still be null when the list has none with that ID.
FarEnd FindFarEnd(const CNetworkModel& model, int32_t pe, int32_t port)
{
    for (const auto& c : model.ActiveConnections)
    {
        if (c->IsDeleted())
            continue;
        if (c->PE1 == pe && c->PE1Port == port)
            return {model.ActivePEs.FindByID(c->PE2), c->PE2Port, c.get()};
        if (c->PE2 == pe && c->PE2Port == port)
            return {model.ActivePEs.FindByID(c->PE1), c->PE1Port, c.get()};
    }
    return {};
}

// The port route for destID in table, or -1.
int32_t PortRoute(const CRoutingTable* table, uint16_t destID)
{
    uint8_t port = 0;
    const int n = table ? table->FindRoute(destID, &port) : -1;
    int32_t type = 0;
    // Only an entry of type 3 sends packets out of one port, so an entry of another type counts as
    // no route.
    if (n < 0 || !table->GetRoute(n, nullptr, &port, &type) || type != kPortRoute)
        return -1;
    return port;
}

CRouteFinder Extended(const CRouteFinder& route, const CRouteHop& hop)
{
    // Works on a copy, so the route the caller holds is not lengthened.
    CRouteFinder out = route;
    out.AddHop(hop);
    return out;
}

std::string Formatted(const CRouteFinder& route)
{
    std::string text;
    route.Format(text);
    return text;
}

uint16_t HostDestID(const CPEPrimitive& host, bool largeIds)
{
    return largeIds ? host.LongDestID : host.ShortDestID;
}

bool EndsAt(const CRouteFinder& route, const CPEPrimitive& pe)
{
    // An empty route asks for hop -1, so this relies on GetHop returning null for an index out of
    // range.
    const CRouteHop* last = route.GetHop(route.GetNumHops() - 1);
    return last && int32_t(last->FarNode) == pe.GetID();
}

bool StartsAt(const CRouteFinder& route, const CPEPrimitive& pe)
{
    const CRouteHop* first = route.GetHop(0);
    return first && int32_t(first->NearNode) == pe.GetID();
}

// Whether route passes a PE that other reaches from its hop from on (other's PE at from excepted:
// that is where the two meet).
bool Meets(const CRouteFinder& route, const CRouteFinder& other, int from)
{
    // Say the on-ramp runs H, A, B and the route X, B, A, T is joined at B, so from is 1. The
    // on-ramp leaves from H and A, the rest of the route reaches A and T; A is in both, so the
    // answer is true.
    for (int i = 0; i < route.GetNumHops(); ++i)
        for (int k = from; k < other.GetNumHops(); ++k)
            if (route.GetHop(i)->NearNode == other.GetHop(k)->FarNode)
                return true;
    return false;
}

// route followed by other's hops from index from on.
CRouteFinder Joined(const CRouteFinder& route, const CRouteFinder& other, int from)
{
    // An on-ramp of 2 hops joined to a 3-hop route from index 1 gives 2 + 2 = 4 hops.
    CRouteFinder out = route;
    for (int k = from; k < other.GetNumHops(); ++k)
        out.AddHop(*other.GetHop(k));
    return out;
}

constexpr uint32_t kHostDevice = 0xFFFFFFFF;

// The ports of a multi-port probe host other than the one the tool reaches it through: each enabled
// and, when it does not train, tried at 1250, 2500 and 3125 MHz in turn.
int32_t TrainHostPorts(CRioHal& hal)
{
    uint32_t info = 0;
    uint16_t dev = 0, ven = 0;
    int32_t status = hal.GetSwitchPortInfo(0, kHostDevice, 0, info);
    if (status == 0)
        status = hal.GetDeviceAndVendor(0, kHostDevice, 0, dev, ven);
    if (status != 0)
        return status;
    // The low byte is the entry port, the next one the port count: 0x0402 means 4 ports with port
    // 2 left alone, so 0, 1 and 3 are tried.
    const uint32_t count = (info >> 8) & 0xFF, entry = info & 0xFF;
    for (uint32_t p = 0; p < count; ++p)
    {
        if (p == entry)
            continue;
        bool trained = false;
        // Failing to enable or query a port ends the whole run with that status, unlike a speed
        // the port refuses.
        if ((status = hal.EnablePort(ven, dev, 0, kHostDevice, 0, uint8_t(p), true, true)) != 0 ||
            (status = hal.IsPortTrained(ven, dev, 0, kHostDevice, 0, uint8_t(p), trained)) != 0)
            return status;
        for (uint32_t mhz : {1250u, 2500u, 3125u})
        {
            // A refused speed ends the attempts on this port only. A port that trains at none of
            // the three is no error either; the loop just goes on to the next port.
            if (trained || hal.SetPortSpeedMHz(ven, dev, 0, kHostDevice, 0, uint8_t(p), mhz) != 0)
                break;
            if ((status = hal.IsPortTrained(ven, dev, 0, kHostDevice, 0, uint8_t(p), trained)) != 0)
                return status;
        }
    }
    return 0;
}
} // namespace

// Returns 0 after a completed run and also when the user declines, so 0 alone does not tell that
// the model was replaced. On a failure status the model is not assigned to.
int32_t CPassiveDiscovery::Run(CDiscovery& engine, bool log, CNetworkModel& model, bool largeIds,
                               const CPEPrimitive* hostPE)
{
    if (!ConfirmWrites())
        return 0;
    CRioHal& hal = engine.Hal();
    uint16_t assembly = 0;
    // Port training runs only for a probe host of one of these two assembly numbers, and before
    // the walk, so that the walk can pass the newly trained links.
    if (hal.IsProbeHost(&assembly) && (assembly == 1 || assembly == 0x200))
        if (const int32_t status = TrainHostPorts(hal); status != 0)
            return status;
    // Enumerate stays false and the ID numbers are 0, since this walk hands out no destination
    // IDs. The routing tables are uploaded because all of the resolving below works from them.
    DiscoveryOptions options;
    options.UseLongDestIDs = largeIds;
    options.NoLocks = options.UploadRoutingTables = options.SkipUploadUnusedPorts = true;
    options.SetResponseTimeout = options.SetLinkTimeout = true;
    options.HostDestID = options.FirstDestID = options.DestIDIncrement = 0;
    CNetworkModel copy(model);
    const int32_t status = engine.RunDiscovery(log, options, copy, hostPE);
    if (status != 0)
        return status;
    // Resolving comes before arranging so that the map is laid out with the PE types found here.
    CPassiveDiscovery(engine, copy, largeIds).ResolveMap();
    engine.ArrangeNewMap(copy, model);
    model = copy;
    model.Modified = true;
    model.ShowingTemplate = false;
    model.SelectView(CMapView::kExpandedView);
    engine.ShowStatus("Passive discovery complete.");
    engine.Log("Passive discovery complete.\n");
    return 0;
}

CPassiveDiscovery::CPassiveDiscovery(CDiscovery& engine, CNetworkModel& model, bool largeIds)
    : m_engine(engine), m_model(model), m_largeIds(largeIds)
{
}

// Asked before the first hardware access. The items on time-outs and routing entries describe the
// options Run sets and the routes programmed below, so a change there needs a change in this text.
bool CPassiveDiscovery::ConfirmWrites()
{
    return ShowMessage("Passive discovery does not enumerate the fabric, but it does write to it:\n"
                       "- a tag into the Component Tag register of every PE it finds;\n"
                       "- the response and link time-outs of the host and of every switch;\n"
                       "- temporary routes for the probe's ID and the host's ID in every switch while it "
                       "walks;\n"
                       "- routing entries towards PEs that the existing tables do not reach from this "
                       "host, and back to the host.\n\nContinue?",
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Follows destID from switch to switch as the tables would send a packet. Each table names at most
// one output port, so a call adds at most one route. The route is recorded when it comes to a PE
// that is not a switch, and dropped when an entry, a connection or a real PE is missing.
void CPassiveDiscovery::Search(const CNetworkModel& model, uint16_t destID, const CRouteFinder& soFar,
                               int32_t arrivalPort, const CPEPrimitive& pe, std::vector<ExistingRoute>& out,
                               std::set<int32_t>& onRoute, CDiscovery* log)
{
    // A packet that enters on arrivalPort is routed by that port's table.
    const CRoutingTable* table = pe.GetInputTable(arrivalPort);
    const int32_t port = PortRoute(table, destID);
    const FarEnd far = port < 0 ? FarEnd{} : FindFarEnd(model, pe.GetID(), port);
    if (!far.pe || far.pe->IsNull())
        return;
    // A hop is the far PE's input port, the near PE's output port, the far node, then the near
    // node. Leaving node 2 by port 4 into port 1 of node 5 is {1, 4, 5, 2}.
    const CRouteFinder route = Extended(soFar, CRouteHop{uint32_t(far.port), uint32_t(port),
                                                         uint32_t(far.pe->GetID()), uint32_t(pe.GetID())});
    if (!far.pe->IsSwitch())
    {
        if (log)
            log->Log(StringPrintf(pe.HasPerPortRoutingTables
                                      ? "(1)Found the following complete route for destID "
                                        "%d:\n"
                                      : "(2)Found the following complete route for destID "
                                        "%d:\n",
                                  destID) +
                     Formatted(route));
        out.push_back({destID, route});
        return;
    }
    // A switch already on the route means the tables send this ID in a circle. Dropping it here is
    // what ends the recursion.
    if (!onRoute.insert(far.pe->GetID()).second)
        return;
    Search(model, destID, route, far.port, *far.pe, out, onRoute, log);
    onRoute.erase(far.pe->GetID());
}

void CPassiveDiscovery::FindExistingRoutes(const CNetworkModel& model, uint16_t destID,
                                           const CRouteFinder& soFar, int32_t arrivalPort,
                                           const CPEPrimitive& pe, std::vector<ExistingRoute>& out,
                                           CDiscovery* log)
{
    // The starting switch counts as visited, so a circle back to it is caught as well. soFar must
    // end at this PE.
    std::set<int32_t> onRoute{pe.GetID()};
    Search(model, destID, soFar, arrivalPort, pe, out, onRoute, log);
}

// For device 80ABh and vendor 0038h, an ID ending in "30ffffffff" then ends in "3080ab38"; the
// numbers are not padded. An ID without the eight f's is left alone and gives false.
bool CPassiveDiscovery::PatchUniqueID(std::string& uniqueID, uint16_t deviceID, uint16_t vendorID)
{
    static const std::string kUnknownSuffix = "ffffffff";
    if (uniqueID.size() < kUnknownSuffix.size() ||
        uniqueID.compare(uniqueID.size() - kUnknownSuffix.size(), std::string::npos, kUnknownSuffix) != 0)
        return false;
    uniqueID.replace(uniqueID.size() - kUnknownSuffix.size(), kUnknownSuffix.size(),
                     StringPrintf("%x%x", deviceID, vendorID));
    return true;
}

CPassiveDiscovery::Link CPassiveDiscovery::LinkAt(const CPEPrimitive& pe, int32_t port) const
{
    const FarEnd far = FindFarEnd(m_model, pe.GetID(), port);
    return {far.pe, far.port, far.connection};
}

// The switch behind an end point's port 0, with the port it is reached by.
bool CPassiveDiscovery::SwitchBehind(const CPEPrimitive& pe, const char* kind, Link& link) const
{
    // An end point is taken to be connected by its port 0. Once this has run, link holds what was
    // found there, even when the result is false.
    link = LinkAt(pe, 0);
    // The comma form used here and below logs the message and then returns the value after the
    // comma. Node numbers in messages are the PE's ID plus 1.
    if (!link.far)
        return m_engine.Log(
                   StringPrintf("Unable to locate a connection emanating from node %d\n", pe.GetID() + 1)),
               false;
    m_engine.Log(StringPrintf("Node %d is connected to this %s node through it's port %d\n",
                              link.far->GetID() + 1, kind, link.farPort));
    if (!link.far->IsSwitch())
        return m_engine.Log(StringPrintf("Node %d is not a switch.  Can't resolve this unknown PE's ID.\n",
                                         link.far->GetID() + 1)),
               false;
    return true;
}

// The first hop of every route from the host: its port 0 to the switch behind it.
CRouteFinder CPassiveDiscovery::HostHop(int32_t& hostSwitchPort) const
{
    // An empty route tells the caller that no switch sits behind the host, and hostSwitchPort is
    // then left as it was. The host is the PE at index 0.
    CRouteFinder route;
    const CPEPrimitive& host = *m_model.ActivePEs.GetAt(0);
    const Link link = LinkAt(host, 0);
    if (!link.far || !link.far->IsSwitch())
        return route;
    m_engine.Log(StringPrintf("Node %d is connected to the host node through it's port %d\n",
                              link.far->GetID() + 1, link.farPort));
    hostSwitchPort = link.farPort;
    route.AddHop(CRouteHop{uint32_t(link.farPort), 0, uint32_t(link.far->GetID()), uint32_t(host.GetID())});
    return route;
}

// Collects the routes for destID that pass through the switch behind from and end at target. Some
// may begin at a neighbour of that switch instead of at from; UseOrJoin and ResolveUnknown tell
// them apart with StartsAt.
std::vector<ExistingRoute> CPassiveDiscovery::RoutesToward(uint16_t destID, const CPEPrimitive& from,
                                                           const CPEPrimitive& target) const
{
    std::vector<ExistingRoute> routes;
    const Link entry = LinkAt(from, 0);
    if (!entry.far || !entry.far->IsSwitch())
        return routes;
    const CPEPrimitive& sw = *entry.far;
    // What enters the switch from from is routed by one table; with a table per port, what enters by
    // another port may have a route of its own that from can be joined onto.
    for (int32_t port = 0; port < sw.NumLocalPorts; ++port)
    {
        // With from on port 2 of a 4-port switch, a shared table is followed once, for port 2.
        // With a table for each port, ports 0, 1 and 3 are followed too, starting from whatever PE
        // is connected there.
        const bool own = port == entry.farPort;
        if (!own && !sw.HasPerPortRoutingTables)
            continue;
        // For its own port the link is already known. The cast only lets from fit into Link; the
        // PE is not changed through it here.
        const Link in = own ? Link{const_cast<CPEPrimitive*>(&from), 0, entry.connection} : LinkAt(sw, port);
        // A route that starts at the target leads nowhere useful, so the target's own port is
        // passed over.
        if (!in.far || in.far->IsNull() || in.far->GetID() == target.GetID())
            continue;
        CRouteFinder first;
        first.AddHop(
            CRouteHop{uint32_t(port), uint32_t(in.farPort), uint32_t(sw.GetID()), uint32_t(in.far->GetID())});
        FindExistingRoutes(m_model, destID, first, port, sw, routes, &m_engine);
    }
    // The search records a route to whatever end point the tables lead to, so those that end
    // elsewhere are removed here.
    routes.erase(std::remove_if(routes.begin(), routes.end(),
                                [&target](const ExistingRoute& r) { return !EndsAt(r.Route, target); }),
                 routes.end());
    return routes;
}

// A route that already starts at from needs no writing, so all of those are looked at before any
// on-ramp is tried. The result points into routes and is good only while that vector is unchanged.
const ExistingRoute* CPassiveDiscovery::UseOrJoin(std::vector<ExistingRoute>& routes,
                                                  const CPEPrimitive& from, const CPEPrimitive& to,
                                                  const char* foundText)
{
    for (const ExistingRoute& r : routes)
        if (StartsAt(r.Route, from))
            return m_engine.Log(foundText + Formatted(r.Route)), &r;
    // On success MakeOnramp has replaced the route in r by the joined one, so the caller gets the
    // full path.
    for (ExistingRoute& r : routes)
        if (MakeOnramp(from, from, to, r))
            return &r;
    return nullptr;
}

// A way back from pe to the host: one the tables hold already (joined onto from pe where it does not
// start there), else, when the tables hold none, the shortest path, programmed.
bool CPassiveDiscovery::ReturnPath(CPEPrimitive& pe, const Link&)
{
    const CPEPrimitive& host = *m_model.ActivePEs.GetAt(0);
    const uint16_t hostID = HostDestID(host, m_largeIds);
    std::vector<ExistingRoute> routes = RoutesToward(hostID, pe, host);
    // The shortest path is programmed only when the tables hold no route to the host. If there are
    // some but none can be joined, the function gives up and does not write over them.
    if (routes.empty())
    {
        m_engine.Log("No existing host routes found.\n");
        CRouteFinder shortest;
        shortest.FindRoute(&m_model.ActiveConnections, pe.GetID(), host.GetID());
        if (shortest.GetNumHops() == 0)
        {
            m_engine.Log(StringPrintf("Unable to find an optimum route to node %d\n", pe.GetID() + 1));
            return false;
        }
        // The path was searched from this PE to the host, so it is programmed in its own
        // direction. Its full hop count covers every switch between the ends: 3 hops pass 2
        // switches.
        return m_engine.ProgramRoute(m_model, host, shortest, hostID, shortest.GetNumHops(), false);
    }
    m_engine.Log(StringPrintf("%d existing routes found to host.\n", int(routes.size())) +
                 StringPrintf("Processing %d existing routes to host\n", int(routes.size())));
    if (UseOrJoin(routes, pe, host, "Found the following existing route from the unknown PE to the host:\n"))
        return true;
    m_engine.Log("Unable to make a return route on-ramp.\n");
    return false;
}

// Leads packets from host onto an existing route for the same ID. Here host is whichever PE the
// packets start from, so ReturnPath passes the end point itself. existing.Route is changed only on
// success.
bool CPassiveDiscovery::MakeOnramp(const CPEPrimitive& host, const CPEPrimitive& source,
                                   const CPEPrimitive& destination, ExistingRoute& existing)
{
    const CRouteFinder& route = existing.Route;
    m_engine.Log(StringPrintf("MakeOnramp: HostNode=%d SourceNode=%d DestNode=%d, DestID=%d\n",
                              host.GetID() + 1, source.GetID() + 1, destination.GetID() + 1,
                              existing.DestID) +
                 "Processing the following existing route:\n" + Formatted(route));
    if (route.GetNumHops() < 2)
        return m_engine.Log("Not enough nodes in this route.\n"), false;
    // Every PE of the route but its destination, the one hop k leaves from, is a place to join it.
    for (int k = 0; k < route.GetNumHops(); ++k)
    {
        const int32_t node = int32_t(route.GetHop(k)->NearNode);
        m_engine.Log(
            StringPrintf("Looking for routes from node %d to node %d\n", host.GetID() + 1, node + 1));
        // Joining at the starting PE would need an on-ramp without hops, so that place is passed
        // over.
        if (node == host.GetID())
        {
            m_engine.Log("Found existing route from source to destination PE\n");
            continue;
        }
        // Only a switch can take a packet onto the route; an end point on it is where it begins.
        const CPEPrimitive* at = m_model.ActivePEs.FindByID(node);
        if (!at || !at->IsSwitch())
            continue;
        CRouteFinder onramp;
        // This path comes from the connections and not from the tables, so its switches may lack
        // entries for the ID or hold conflicting ones.
        if (!onramp.FindRoute(&m_model.ActiveConnections, host.GetID(), node))
            continue;
        m_engine.Log("Checking the following potential onramp route:\n" + Formatted(onramp));
        if (onramp.GetNumHops() == 0)
        {
            m_engine.Log("Unable to identify an on-ramp route to an existing route.\n");
            continue;
        }
        // Joined there, the packet would pass a PE of the route twice.
        if (Meets(onramp, route, k))
            continue;
        // The switches of the on-ramp and the one where it meets the route get entries for the ID.
        const CRouteFinder joined = Joined(onramp, route, k);
        // An on-ramp H, A, B has 2 hops, and that number makes the engine treat A and B of the
        // joined route. B's output port comes from hop k of the existing route, which is why the
        // joined route is passed on and not the on-ramp alone.
        const int hops = onramp.GetNumHops();
        const bool single = hops == 1;
        if (single)
            m_engine.Log("Found single hop on-ramp route to existing route.\n");
        // All the switches concerned are tested before the first is written, so a conflict further
        // along leaves no half-made on-ramp. A conflict on a one-hop on-ramp ends the search;
        // after a longer one the next joining place is tried.
        if (!m_engine.TestRoute(m_model, host, joined, existing.DestID, hops, false))
        {
            m_engine.Log("Conflict with forward route\n");
            if (single)
                return false;
            m_engine.Log("Cannot route to this PE without clobbering existing valid routing table entries.  "
                         "Skipping it.\n");
            continue;
        }
        if (!single)
            m_engine.Log("The following route is good.  Using it to make on-ramp routes.\n" +
                         Formatted(onramp));
        if (!m_engine.ProgramRoute(m_model, host, joined, existing.DestID, hops, false))
            return m_engine.Log("Unable to build forward route\n"), false;
        // ResolveUnknown takes the hop count for reaching the PE from this route, so it must hold
        // the whole path from the start.
        existing.Route = joined;
        return true;
    }
    return false;
}

// Lists the destination IDs the switch would send out of the given port, one of which may be that
// of the PE connected there. A shared table is read once, as table 0.
std::vector<uint16_t> CPassiveDiscovery::CandidateIDs(const CPEPrimitive& sw, int32_t port) const
{
    m_engine.Log("Begin table scan.\n");
    const int tables = sw.HasPerPortRoutingTables ? sw.NumLocalPorts : 1;
    std::vector<uint16_t> ids;
    for (int t = 0; t < tables; ++t)
    {
        m_engine.Log(StringPrintf("nTable:%d nMinTable:%d nMaxTable:%d.\n", t, 0, tables));
        const CRoutingTable* table = sw.GetRoutingTable(t);
        if (!table)
            continue;
        m_engine.Log(StringPrintf("Scanning entries for port %d of node %d.\n", t, sw.GetID() + 1) +
                     StringPrintf("There are %d routing entries in this table.\n", table->GetRouteCount()));
        for (int i = 0; i < table->GetRouteCount(); ++i)
        {
            uint16_t id = 0;
            uint8_t out = 0;
            int32_t type = 0;
            if (!table->GetRoute(i, &id, &out, &type))
            {
                m_engine.Log(StringPrintf("Failed to get table entry %d.\n", i));
                continue;
            }
            // Without large IDs, 12h is kept and 100h is passed over. An ID found in several port
            // tables is listed once, at its first place.
            if (type != kPortRoute || out != port || (id >= 0x100 && !m_largeIds) ||
                std::find(ids.begin(), ids.end(), id) != ids.end())
                continue;
            ids.push_back(id);
            m_engine.Log(StringPrintf("%Xh is a potential destination ID for node %d\n", id, sw.GetID() + 1));
        }
    }
    return ids;
}

void CPassiveDiscovery::AppendComment(CPEPrimitive& pe, const std::string& text)
{
    pe.Comment += (pe.Comment.empty() ? "" : "\n") + text;
    m_engine.Log(text + "\n");
}

// Tries to read the PE with each ID its switch would send to it. Routes for all the candidates are
// gathered first, so that existing ones can be used up before anything more is written.
void CPassiveDiscovery::ResolveUnknown(CPEPrimitive& unknown)
{
    const int32_t node = unknown.GetID() + 1;
    m_engine.Log(StringPrintf("Attempting to identify unknown PE at node %d\n", node));
    Link link;
    if (!SwitchBehind(unknown, "unknown", link))
        return;
    const std::vector<uint16_t> candidates = CandidateIDs(*link.far, link.farPort);
    int32_t hostSwitchPort = 0;
    const CRouteFinder hostHop = HostHop(hostSwitchPort);
    // The way back must be there before the first read, because the PE's answer is routed by the
    // host's ID.
    if (hostHop.GetNumHops() == 0 || !ReturnPath(unknown, link))
        return;
    const CPEPrimitive& host = *m_model.ActivePEs.GetAt(0);
    std::vector<ExistingRoute> routes;
    for (uint16_t id : candidates)
    {
        m_engine.Log(
            StringPrintf("(1):Finding all existing routes to node %d using destination ID %Xh\n", node, id));
        const std::vector<ExistingRoute> found = RoutesToward(id, host, unknown);
        routes.insert(routes.end(), found.begin(), found.end());
    }
    m_engine.Log(StringPrintf("Processing %d existing routes to target PE\n", int(routes.size())) +
                 "Sorting existing routes\n");
    // Routes from the host come first, then those needing an on-ramp, each group by rising ID.
    // Host routes for IDs 9 and 5 and another route for 3 are tried as 5, 9, 3.
    std::stable_sort(routes.begin(), routes.end(),
                     [&host](const ExistingRoute& a, const ExistingRoute& b)
                     {
                         const bool aHost = StartsAt(a.Route, host), bHost = StartsAt(b.Route, host);
                         return aHost != bHost ? aHost : a.DestID < b.DestID;
                     });
    for (ExistingRoute& r : routes)
    {
        if (StartsAt(r.Route, host))
            m_engine.Log(StringPrintf("Found the following existing route from the host to the unknown PE "
                                      "using ID %Xh:\n",
                                      r.DestID) +
                         Formatted(r.Route));
        else if (!MakeOnramp(host, host, unknown, r))
            continue;
        // By now the route starts at the host, either from the beginning or through the on-ramp.
        // If the read fails, the next route is tried.
        if (IdentifyPE(unknown, r.DestID, r.Route.GetHopCount()))
        {
            m_engine.Log(StringPrintf("Successfully identified node %d\n", node));
            unknown.Comment.clear();
            return;
        }
        m_engine.Log(StringPrintf("Unable to identify node %d using DestID %Xh\n", node, r.DestID));
    }
    AppendComment(unknown,
                  StringPrintf(routes.empty() ? "No existing routes found.  Unable to determine ID of "
                                                "node %d using routing table information."
                                              : "Unable to determine ID of node %d using routing "
                                                "table information.",
                               node));
}

// Changes the PE only after both reads have succeeded and an end point has answered, so a failed
// attempt leaves it ready for the next ID.
bool CPassiveDiscovery::IdentifyPE(CPEPrimitive& unknown, uint16_t destID, int hops)
{
    CRioHal& hal = m_engine.Hal();
    m_engine.Log(StringPrintf("Attempting to access PE using destination ID %Xh\n", destID));
    uint16_t dev = 0, ven = 0;
    int32_t status = hal.GetDeviceAndVendor(0, destID, uint8_t(hops), dev, ven);
    if (status != 0)
        return m_engine.LogError(status,
                                 "attempting to read device and vendor information from the unknown PE"),
               false;
    const std::string found =
        StringPrintf("FOUND DEVICE HopCount=%02d:  DeviceID=%04Xh  VendorID=%04Xh", hops, dev, ven);
    m_engine.ShowStatus(found);
    m_engine.Log(found + "\n");
    uint32_t features = 0;
    if ((status = hal.GetFeatures(0, destID, uint8_t(hops), features)) != 0)
        return m_engine.LogError(status, "attepting to read features information from the PE"), false;
    // Bit 28 is the switch bit. The PE sought is an end point, so an answer from a switch comes
    // from some other device.
    if (features & (1u << 28))
        return false;
    unknown.SetDeviceType(ven, dev, false, features & (1u << 29), features & (1u << 30),
                          features & (1u << 31));
    if (!PatchUniqueID(unknown.UniqueID, dev, ven))
        m_engine.Log("The PE's UniqueID does not end as an unknown PE's does; it is left as it is.\n");
    unknown.IsProbeHost = false;
    unknown.NumLocalPorts = 1;
    unknown.HasPerPortRoutingTables = hal.IsPerPortRouting(ven, dev) != 0;
    unknown.HasLongDestID = (features & 0x10) != 0;
    uint16_t id8 = 0, id16 = 0;
    // The PE counts as identified even when its destination IDs cannot be read; it then keeps
    // those it had.
    if ((status = hal.GetDeviceID(0, destID, uint8_t(hops), &id8, &id16)) == 0)
    {
        unknown.ShortDestID = unknown.OrigShortDestID = id8;
        unknown.LongDestID = unknown.OrigLongDestID = id16;
    }
    else
        m_engine.LogError(status, "attempting to read the destination ID from the PE");
    unknown.UsesDestID = true;
    if (const Link link = LinkAt(unknown, 0); link.connection)
        link.connection->SetStatus("Up");
    return true;
}

// Makes an already identified end point reachable under its own ID. Unlike ResolveUnknown it has
// one ID to work with, so it needs no candidates from the tables.
void CPassiveDiscovery::RouteToKnown(CPEPrimitive& known)
{
    const int32_t node = known.GetID() + 1;
    m_engine.Log(StringPrintf("Adding on-ramp route to known PE at node %d\n", node));
    Link link;
    if (!SwitchBehind(known, "known", link))
        return;
    int32_t hostSwitchPort = 0;
    const CRouteFinder hostHop = HostHop(hostSwitchPort);
    if (hostHop.GetNumHops() == 0 || !ReturnPath(known, link))
        return;
    const CPEPrimitive& host = *m_model.ActivePEs.GetAt(0);
    const uint16_t id = known.GetDestID();
    m_engine.Log(
        StringPrintf("(2):Finding all existing routes to node %d using destination ID %Xh\n", node, id));
    std::vector<ExistingRoute> routes = RoutesToward(id, host, known);
    // When routes exist but none starts at the host or can be joined, the PE only gets a comment.
    // No new path is programmed over the entries already there.
    if (!routes.empty())
    {
        m_engine.Log(StringPrintf("Processing %d existing routes to target PE\n", int(routes.size())));
        if (!UseOrJoin(routes, host, known,
                       "Found the following existing route from the host to the unknown PE:\n"))
            return AppendComment(
                known, StringPrintf("Unable to route from host to node %d without modifying existing "
                                    "routing entries.",
                                    node));
        m_engine.Log(StringPrintf("Successfully routed from host to node %d\n", node));
        known.Comment.clear();
        return;
    }
    m_engine.Log("There are no existing routes to worry about.\n");
    // With no route in the tables, the shortest path by connections is taken, tested as a whole
    // and then written.
    CRouteFinder route;
    route.FindRoute(&m_model.ActiveConnections, host.GetID(), known.GetID());
    if (route.GetNumHops() == 0)
        return m_engine.Log(StringPrintf("Unable to find an optimum route to node %d\n", node));
    // Only entries that change no valid entry already in the switches are written.
    if (!m_engine.TestRoute(m_model, host, route, id, route.GetNumHops(), false))
        return AppendComment(known,
                             StringPrintf("Unable to route from host to node %d without modifying existing "
                                          "routing entries.",
                                          node));
    m_engine.Log("Adding the following route:\n" + Formatted(route));
    if (!m_engine.ProgramRoute(m_model, host, route, id, route.GetNumHops(), false))
        return m_engine.Log("Unable to build forward route\n");
    // The same path is walked backwards for the host's ID. With H, A, B, K the forward entries go
    // to A and B, these to B and A with the ports swapped. A failure here is only logged.
    if (!m_engine.ProgramRoute(m_model, host, route, HostDestID(host, m_largeIds), route.GetNumHops(), true))
        m_engine.Log("Unable to build return route\n");
}

// Handles the PEs in list order, and entries written for one can serve the next. An unknown PE
// that gets identified here is not also passed to RouteToKnown in the same run.
void CPassiveDiscovery::ResolveMap()
{
    m_engine.ShowStatus("Initial discovery phase complete.  Resolving unidentified PEs.");
    m_engine.Log("\nResolving unknown nodes.\n");
    // The loop works on plain pointers taken beforehand, so no PE may be removed from the model
    // while it runs.
    std::vector<CPEPrimitive*> pes;
    for (const auto& pe : m_model.ActivePEs)
        pes.push_back(pe.get());
    for (CPEPrimitive* pe : pes)
    {
        // ID 0 is the host itself, which needs no route from the host.
        if (pe->IsDeleted() || pe->GetID() == 0)
            continue;
        if (pe->TypeFlags & CPEPrimitive::kUnknown)
            ResolveUnknown(*pe);
        else if (!pe->IsNull() && (pe->TypeFlags & kEndPointTypes) && pe->UsesDestID)
            RouteToKnown(*pe);
    }
}
