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
    if (n < 0 || !table->GetRoute(n, nullptr, &port, &type) || type != kPortRoute)
        return -1;
    return port;
}

CRouteFinder Extended(const CRouteFinder& route, const CRouteHop& hop)
{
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
    const CRouteHop* last = route.GetHop(route.GetNumHops() - 1);
    return last && int32_t(last->FarNode) == pe.GetID();
}
} // namespace

CPassiveDiscovery::CPassiveDiscovery(CDiscovery& engine, CNetworkModel& model, bool largeIds)
    : m_engine(engine), m_model(model), m_largeIds(largeIds)
{
}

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
    std::set<int32_t> onRoute{pe.GetID()};
    Search(model, destID, soFar, arrivalPort, pe, out, onRoute, log);
}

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
    link = LinkAt(pe, 0);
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

// A way back from pe to the host: one the tables hold already, else the shortest path, programmed.
bool CPassiveDiscovery::ReturnPath(CPEPrimitive& pe, const Link& link)
{
    const CPEPrimitive& host = *m_model.ActivePEs.GetAt(0);
    const uint16_t hostID = HostDestID(host, m_largeIds);
    CRouteFinder first;
    first.AddHop(CRouteHop{uint32_t(link.farPort), 0, uint32_t(link.far->GetID()), uint32_t(pe.GetID())});
    std::vector<ExistingRoute> routes;
    FindExistingRoutes(m_model, hostID, first, link.farPort, *link.far, routes, &m_engine);
    routes.erase(std::remove_if(routes.begin(), routes.end(),
                                [&host](const ExistingRoute& r) { return !EndsAt(r.Route, host); }),
                 routes.end());
    if (!routes.empty())
    {
        m_engine.Log(StringPrintf("%d existing routes found to host.\n", int(routes.size())) +
                     "Found the following existing route from the unknown PE to the host:\n" +
                     Formatted(routes.front().Route));
        return true;
    }
    m_engine.Log("No existing host routes found.\n");
    CRouteFinder shortest;
    shortest.FindRoute(&m_model.ActiveConnections, pe.GetID(), host.GetID());
    if (shortest.GetNumHops() == 0)
    {
        m_engine.Log(StringPrintf("Unable to find an optimum route to node %d\n", pe.GetID() + 1));
        return false;
    }
    return m_engine.ProgramRoute(m_model, host, shortest, hostID, shortest.GetNumHops(), false);
}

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
    if (hostHop.GetNumHops() == 0 || !ReturnPath(unknown, link))
        return;
    std::vector<ExistingRoute> routes;
    const CPEPrimitive& hostSwitch = *m_model.ActivePEs.FindByID(int32_t(hostHop.GetHop(0)->FarNode));
    for (uint16_t id : candidates)
    {
        m_engine.Log(
            StringPrintf("(1):Finding all existing routes to node %d using destination ID %Xh\n", node, id));
        FindExistingRoutes(m_model, id, hostHop, hostSwitchPort, hostSwitch, routes, &m_engine);
    }
    // A route that leads to another end point would identify that PE, not this one.
    routes.erase(std::remove_if(routes.begin(), routes.end(),
                                [&unknown](const ExistingRoute& r) { return !EndsAt(r.Route, unknown); }),
                 routes.end());
    m_engine.Log(StringPrintf("Processing %d existing routes to target PE\n", int(routes.size())) +
                 "Sorting existing routes\n");
    std::stable_sort(routes.begin(), routes.end(),
                     [](const ExistingRoute& a, const ExistingRoute& b) { return a.DestID < b.DestID; });
    for (const ExistingRoute& r : routes)
    {
        m_engine.Log(
            StringPrintf("Found the following existing route from the host to the unknown PE using ID %Xh:\n",
                         r.DestID) +
            Formatted(r.Route));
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

bool CPassiveDiscovery::IdentifyPE(CPEPrimitive& unknown, uint16_t destID, int hops)
{
    CRioHal& hal = *CRioHal::GetInstance();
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
    std::vector<ExistingRoute> routes;
    FindExistingRoutes(m_model, id, hostHop, hostSwitchPort,
                       *m_model.ActivePEs.FindByID(int32_t(hostHop.GetHop(0)->FarNode)), routes, &m_engine);
    routes.erase(std::remove_if(routes.begin(), routes.end(),
                                [&known](const ExistingRoute& r) { return !EndsAt(r.Route, known); }),
                 routes.end());
    if (!routes.empty())
    {
        m_engine.Log(StringPrintf("Processing %d existing routes to target PE\n", int(routes.size())) +
                     "Found the following existing route from the host to the unknown PE:\n" +
                     Formatted(routes.front().Route) +
                     StringPrintf("Successfully routed from host to node %d\n", node));
        known.Comment.clear();
        return;
    }
    m_engine.Log("There are no existing routes to worry about.\n");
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
    if (!m_engine.ProgramRoute(m_model, host, route, HostDestID(host, m_largeIds), route.GetNumHops(), true))
        m_engine.Log("Unable to build return route\n");
}

void CPassiveDiscovery::ResolveMap()
{
    m_engine.ShowStatus("Initial discovery phase complete.  Resolving unidentified PEs.");
    m_engine.Log("\nResolving unknown nodes.\n");
    std::vector<CPEPrimitive*> pes;
    for (const auto& pe : m_model.ActivePEs)
        pes.push_back(pe.get());
    for (CPEPrimitive* pe : pes)
    {
        if (pe->IsDeleted() || pe->GetID() == 0)
            continue;
        if (pe->TypeFlags & CPEPrimitive::kUnknown)
            ResolveUnknown(*pe);
        else if (!pe->IsNull() && (pe->TypeFlags & kEndPointTypes) && pe->UsesDestID)
            RouteToKnown(*pe);
    }
}
