// Configuration of a live fabric from a network template, over discovery's switch stack and steps.
#include "ConfigureFromTemplate.h"

#include "DiscoveryState.h"
#include "FrameworkState.h"
#include "FrameworkStatusCodes.h"
#include "HalDispatch.h"
#include "HalRegistry.h"
#include "NetworkContainer.h"
#include "RoutePool.h"

#include <algorithm>
#include <set>

namespace
{
// Configures a running fabric to match a saved map. The host is brought up first, then a
// depth-first walk follows the map's connections: ConfigurePE handles one PE and, for a switch,
// runs ConfigureSwitchPort on its ports, which calls ConfigurePE again for the far side. One Walk
// passes by reference through the recursion with the map, the nodes already taken and the list of
// changed nodes. Settings and the switch stack live in the shared discovery state, and each push
// onto that stack is paired with a pop around the descent. A failing step ends the whole walk with
// its status.
constexpr uint32_t kLocalDevice = 0xFFFFFFFF;
constexpr uint32_t kSwitchFlag = 0x02;
// Either of the two bits is enough for Skipped to leave a PE out of the walk.
constexpr uint32_t kUnknownOrNull = 0x10 | 0x20;
// Returned when the live fabric and the template disagree: no host connection, another device or
// vendor, or an untrained port.
constexpr int32_t kMismatch = -2;
constexpr int32_t kEmptyTemplate = -10;

struct Walk
{
    RioNetwork* net;
    // The host's template ID. It owns the locks taken during the walk and is the destination of
    // the temporary routes that carry responses back.
    uint16_t hostID;
    std::set<uint32_t> visited; // nodes configured or being configured: rings end here
    // May be null, in which case nothing is recorded.
    std::vector<uint32_t>* changed;

    // Notes that node was written to.
    void Changed(uint32_t node)
    {
        // Keeps the order of first writes without duplicates. A switch with a destination ID is
        // reported twice, after its ID is set and before its tables are written, yet is listed
        // once.
        if (changed && std::find(changed->begin(), changed->end(), node) == changed->end())
            changed->push_back(node);
    }
};

uint16_t TemplateID(const RioPE& pe, bool longIDs)
{
    return longIDs ? pe.wLongDestID : pe.wDestID;
}

bool Skipped(const RioPE* pe)
{
    return !pe || (pe->ulType & kUnknownOrNull) != 0;
}

// The text goes through "%s" so that a percent sign in it is not read as a format.
int32_t Mismatch(const char* text)
{
    LogDiscoveryText("%s", text);
    return kMismatch;
}

// The lock of a PE about to get new IDs and tables, or 0 when the settings take none.
struct PELock
{
    uint16_t ven, dev;
    // Must follow the PE when its ID changes: ConfigurePE overwrites it after SetDeviceID,
    // otherwise Release would address an ID the PE no longer answers at.
    uint32_t destID;
    uint8_t hop;
    uint16_t hostID;
    bool held = false;

    int32_t Take() { return LockPE(ven, dev, destID, hop, hostID, &held); }
    int32_t Release()
    {
        // LockPE can succeed without taking a lock, for example under NoLocks, and then there is
        // nothing to give back.
        if (!held)
            return 0;
        // Cleared before the call, so a second Release does nothing even if this one fails.
        held = false;
        uint16_t holder = 0xFFFF;
        const int32_t lStatus = ReleaseDeviceLock(ven, dev, 0, destID, hop, hostID, &holder);
        return StepFailed(lStatus, "attempting to release the lock on a PE") ? lStatus : 0;
    }
};

// Brings up node 0 through its port 0: identity check, lock, destination ID, speed, port errors,
// training, enable, timeouts, unlock. Nothing is written to the device's ID or port settings until
// its device and vendor match the template.
int32_t ConfigureHost(Walk& w)
{
    const DiscoveryState& s = TWFM_Discovery();
    RioPE& host = *GetPE(w.net, 0);
    uint32_t farPE = 0, farPort = 0;
    RioConnection* conn = FindConnectionAtPort(w.net, 0, 0, &farPE, &farPort);
    if (!conn)
        return LogDiscoveryText("No connections found to host PE.\n"), kMismatch;
    uint16_t dev = 0, ven = 0;
    int32_t lStatus = GetDeviceAndVendor(0, kLocalDevice, 0, &dev, &ven);
    if (StepFailed(lStatus, "attempting to read the host PE's device and vendor information"))
        return lStatus;
    if (dev != host.wDeviceID || ven != host.wVendorID)
        return Mismatch("Host PE does not match network template.\n");
    PELock lock{ven, dev, kLocalDevice, 0, w.hostID};
    if ((lStatus = lock.Take()) != 0)
        return lStatus;
    const uint16_t id = w.hostID;
    // Only the pointer for the ID width in use is filled and the other stays null. With short IDs
    // and host ID 5, the call gets &id, nullptr.
    lStatus =
        SetDeviceID(ven, dev, 0, kLocalDevice, 0, s.LongIDs() ? nullptr : &id, s.LongIDs() ? &id : nullptr);
    if (StepFailed(lStatus, "attempting to set host PE destination ID"))
        return lStatus;
    w.Changed(0);
    const RioPort& port = host.aPorts[0];
    // A template speed of 0 leaves the port's speed alone, as does a port type other than 1.
    if (port.ulPortType == 1 && port.ulSpeedMHz != 0 &&
        StepFailed(lStatus = SetPortSpeedMHz(ven, dev, 0, kLocalDevice, 0, 0, port.ulSpeedMHz),
                   "attempting to set port speed on host PE"))
        return lStatus;
    ClearPortErrorsNoting(ven, dev, kLocalDevice, 0, 0, true);
    uint32_t trained = 0;
    if (StepFailed(lStatus = IsPortTrained(ven, dev, 0, kLocalDevice, 0, 0, &trained),
                   "attempting to determine if the host PE's RapidIO port was trained"))
        return lStatus;
    if (!trained)
    {
        // Written into the template's own connection, so the caller can see which link stopped the
        // configuration.
        conn->ulStatus = eTWFM_LinkDown;
        return LogDiscoveryText("Host port is not trained.\n"), kMismatch;
    }
    if (StepFailed(lStatus = EnablePort(ven, dev, 0, kLocalDevice, 0, 0, 1, 1),
                   "attempting to enable the host PE's RapidIO port for input and output") ||
        (lStatus = SetPETimeouts(ven, dev, kLocalDevice, 0, true,
                                 "attempting to set the host PE's response timeout value",
                                 "attempting to set the host PE's link timeout value")) != 0)
        return lStatus;
    return lock.Release();
}

// Returns nothing because errors that cannot be cleared do not stop the walk. They are logged and
// noted, and the training check that follows decides whether the port is usable.
void ClearSwitchPortErrors(const RioPE& pe, uint32_t ulDestID, uint8_t ucHop, uint8_t ucPort)
{
    uint32_t remaining = 0;
    const int32_t lStatus =
        ClearPortErrors(pe.wVendorID, pe.wDeviceID, 0, ulDestID, ucHop, ucPort, &remaining);
    if (lStatus != 0)
    {
        LogDiscoveryText("Unable to clear port errors.\n");
        NoteStepFailure(lStatus, "attempting to clear port errors");
    }
    else if (remaining == 0)
        LogDiscoveryText("No outstanding port errors.\n");
    else
    {
        LogDiscoveryText("Outstanding port errors: %08x.\n", remaining);
        AppendErrorText(
            "Outstanding port errors dectected after multiple attempts to clear them.  Port status is %08X",
            remaining);
    }
}

// Writes one table of the template; a template without a list for it has nothing to write there.
int32_t DownloadTable(const RioPE& pe, uint32_t ulDestID, uint8_t ucHop, uint8_t ucTable, int32_t lHandle)
{
    RouteEntry* entries = TWFM_RT_GetRouteEntries(lHandle);
    uint32_t count = 0;
    if (!entries || !TWFM_RT_GetRouteEntryCount(lHandle, &count))
        return 0;
    const int32_t lStatus =
        PutRoutingTable(pe.wVendorID, pe.wDeviceID, 0, ulDestID, ucHop, ucTable, count, entries);
    return StepFailed(lStatus, "downloading routing table.\n") ? lStatus : 0;
}

// A switch with one common table gets list 0 written as table 0xFF. With per-port routing, list p
// goes to table p, so port 3 takes alRouteLists[3]. The loop is also bounded by TWFM_MAX_PORTS,
// whatever port count the template gives.
int32_t DownloadTables(const RioPE& pe, uint32_t node, uint32_t ulDestID, uint8_t ucHop)
{
    if (!pe.ulPerPortRouting)
    {
        LogDiscoveryText("Downloading routing table to node %d\n", node);
        return DownloadTable(pe, ulDestID, ucHop, 0xFF, pe.alRouteLists[0]);
    }
    for (uint32_t p = 0; p < pe.ulNumPorts && p < TWFM_MAX_PORTS; ++p)
    {
        LogDiscoveryText("Downloading routing table for port %d to node %d\n", p, node);
        if (const int32_t lStatus = DownloadTable(pe, ulDestID, ucHop, uint8_t(p), pe.alRouteLists[p]))
            return lStatus;
    }
    return 0;
}

// Declared ahead because ConfigureSwitchPort and ConfigurePE call each other.
int32_t ConfigurePE(Walk& w, uint32_t node, uint8_t hop, uint32_t parent, uint32_t entryPort);

// Reads the identity of the PE at targetID, the ID it had before. A fabric configured from this template
// earlier and not reset since answers at the template's ID instead: that is tried when the first fails.
int32_t ReachPE(const RioPE& pe, uint8_t hop, uint32_t& targetID, uint16_t& dev, uint16_t& ven)
{
    // The route has to exist before the identity read can cross the switches on the way. This is
    // repeated below for the second ID.
    int32_t lStatus = BuildRoute(uint16_t(targetID), false);
    if (StepFailed(lStatus, "setting up temporary routing table entries"))
        return lStatus;
    lStatus = GetDeviceAndVendor(0, targetID, hop, &dev, &ven);
    const uint32_t templateID = TemplateID(pe, TWFM_Discovery().LongIDs());
    // There is no second try when the first worked, when the PE has no destination ID, or when
    // both IDs are the same and the retry would only repeat the read.
    if (lStatus == 0 || !pe.ulHasDestID || templateID == targetID)
        return lStatus;
    LogDiscoveryText("No answer at DestID %x; trying the template's DestID %x\n", targetID, templateID);
    if ((lStatus = BuildRoute(uint16_t(templateID), false)) != 0)
        return lStatus;
    lStatus = GetDeviceAndVendor(0, templateID, hop, &dev, &ven);
    // Handed back to the caller only once the PE has answered there. With an original ID of 5 and
    // a template ID of 0x12, a PE that answers only at 0x12 is addressed at 0x12 from here on.
    if (lStatus == 0)
        targetID = templateID;
    return lStatus;
}

// Opens port p of a switch and configures what lies behind it. node is the switch, parent the node
// the walk came from and entryPort the port it came in by. An unconnected port returns 0
// untouched.
int32_t ConfigureSwitchPort(Walk& w, const RioPE& sw, uint32_t node, uint32_t targetID, uint8_t hop,
                            uint32_t parent, uint32_t entryPort, uint32_t p)
{
    uint32_t farNode = 0, farPort = 0;
    RioConnection* conn = FindConnectionAtPort(w.net, node, p, &farNode, &farPort);
    if (!conn)
        return 0;
    const uint16_t ven = sw.wVendorID, dev = sw.wDeviceID;
    int32_t lStatus = 0;
    const RioPE* far = GetPE(w.net, farNode);
    // The parent, and a PE reached already another way round a ring, only need the port open.
    if (farNode == parent || (w.visited.count(farNode) && !conn->ulLoopback))
        return StepFailed(lStatus = EnablePort(ven, dev, 0, targetID, hop, uint8_t(p), 1, 1),
                          "attempting to enable a port on the most recently discovered switch")
                   ? lStatus
                   : 0;
    // These ports are neither enabled nor followed, and that counts as success.
    if (Skipped(far) || conn->ulLoopback)
        return 0;
    const RioPort& port = sw.aPorts[p];
    uint32_t speed = 0;
    if (port.ulPortType == 1 && port.ulSpeedMHz != 0)
    {
        if (StepFailed(lStatus = GetPortSpeedMHz(ven, dev, 0, targetID, hop, uint8_t(p), &speed),
                       "attempting to get port speed"))
            return lStatus;
        // The speed is written only when it differs from what the port runs at now.
        if (speed != port.ulSpeedMHz &&
            StepFailed(lStatus = SetPortSpeedMHz(ven, dev, 0, targetID, hop, uint8_t(p), port.ulSpeedMHz),
                       "attempting to set port speed"))
            return lStatus;
    }
    ClearSwitchPortErrors(sw, targetID, hop, uint8_t(p));
    uint32_t trained = 0;
    if (StepFailed(lStatus = IsPortTrained(ven, dev, 0, targetID, hop, uint8_t(p), &trained),
                   "attempting to determine if the PE's RapidIO port was trained"))
        return lStatus;
    if (!trained)
    {
        conn->ulStatus = eTWFM_LinkDown;
        // sw is const here, so the port flag is written through a fresh lookup of the same node in
        // the template.
        GetPE(w.net, node)->aPorts[p].ulActive = 0;
        return LogDiscoveryText("Port is not trained.\n"), kMismatch;
    }
    conn->ulStatus = eTWFM_LinkUp;
    w.Changed(node);
    // With per-port routing, a response coming back from the far side enters at port p and so is
    // looked up in table p. Otherwise the common table, 0xFF, is used.
    const uint8_t table = sw.ulPerPortRouting ? uint8_t(p) : 0xFF;
    if (StepFailed(lStatus = EnablePort(ven, dev, 0, targetID, hop, uint8_t(p), 1, 1),
                   "attempting to enable a port on the most recently discovered switch"))
        return lStatus;
    LogDiscoveryText("Routing responses in port %d, out port %d to DestID %d (host)\n", p, entryPort,
                     w.hostID);
    // The reverse route must be in place before the far PE is read, or its responses could not get
    // back to the host. With entryPort 0 and p 3, responses to the host ID enter at 3 and leave by
    // 0. The stack entry covers the other direction, from entryPort's table out by p.
    if (StepFailed(lStatus =
                       RouteAddEntry(ven, dev, 0, targetID, hop, table, w.hostID, uint8_t(entryPort), 3, 0),
                   "attempting to add a temporary reverse-direction routing table entry") ||
        StepFailed(lStatus = PushSwitch(ven, dev, 0, targetID, hop,
                                        sw.ulPerPortRouting ? uint8_t(entryPort) : 0xFF, uint8_t(p)),
                   "attempting to add the most recently discovered switch to the switch stack"))
        return lStatus;
    // farPort, the far end of this connection, becomes the next PE's entry port, and this switch
    // becomes its parent.
    lStatus = ConfigurePE(w, farNode, uint8_t(hop + 1), node, farPort);
    // Popped before the status is looked at, so the stack is back to this switch's own level after
    // a failure too.
    PopSwitch(false);
    return lStatus;
}

// Configures one PE and, if it is a switch, everything reached through it. The PE is found at its
// old ID, checked, locked, given its template ID, and only then are its ports followed.
int32_t ConfigurePE(Walk& w, uint32_t node, uint8_t hop, uint32_t parent, uint32_t entryPort)
{
    const DiscoveryState& s = TWFM_Discovery();
    const RioPE* pe = GetPE(w.net, node);
    // The node is marked before its ports are walked, so a ring leading back here finds it taken
    // and does not recurse without end.
    if (Skipped(pe) || !w.visited.insert(node).second)
        return 0;
    // A PE without a destination ID of its own is addressed at the probe ID, 0xFF or 0xFFFF by ID
    // width. The others start from the ID they had when the map was made.
    uint32_t targetID = s.ulProbeID;
    if (pe->ulHasDestID)
        targetID = s.LongIDs() ? pe->wOrigLongDestID : pe->wOrigDestID;
    uint16_t dev = 0, ven = 0;
    int32_t lStatus = ReachPE(*pe, hop, targetID, dev, ven);
    if (StepFailed(lStatus, "attempting to read device and vendor information"))
        return lStatus;
    if (dev != pe->wDeviceID || ven != pe->wVendorID)
        return Mismatch("PE device/vendor IDs do not match network template.\n");
    PELock lock{ven, dev, targetID, hop, w.hostID};
    if ((lStatus = lock.Take()) != 0)
        return lStatus;
    if (StepFailed(lStatus = DiscoveryPreInit(ven, dev, 0, targetID, hop),
                   "performing part-specific discovery pre-initialization") ||
        (lStatus = SetPETimeouts(
             ven, dev, targetID, hop, true,
             "attempting to set the RapidIO response timeout value on the most recently discovered switch",
             "attempting to set the RapidIO link timeout value on the most recently discovered switch")) != 0)
        return lStatus;
    if (pe->ulHasDestID)
    {
        const bool longID = pe->ulUseLongDestIDs != 0;
        const uint16_t id = TemplateID(*pe, longID);
        LogDiscoveryText(longID ? "Set Long DestID:%04x\n" : "Set Short DestID:%02x\n", id);
        if (StepFailed(lStatus = SetDeviceID(ven, dev, 0, targetID, hop, longID ? nullptr : &id,
                                             longID ? &id : nullptr),
                       "setting new destination ID"))
            return lStatus;
        w.Changed(node);
        // From here the PE answers at its new ID, so both the lock and later accesses must use it.
        // BuildRoute then sets up the path to that ID before anything else is sent.
        lock.destID = targetID = id;
        if (StepFailed(lStatus = BuildRoute(uint16_t(targetID), false),
                       "setting up temporary routing table entries"))
            return lStatus;
    }
    if (!(pe->ulType & kSwitchFlag))
    {
        LogDiscoveryText("Endpoint at node %d has been initialized.\n", node + 1);
        return lock.Release();
    }
    for (uint32_t p = 0; p < pe->ulNumPorts && p < TWFM_MAX_PORTS; ++p)
        if ((lStatus = ConfigureSwitchPort(w, *pe, node, targetID, hop, parent, entryPort, p)) != 0)
            return lStatus;
    // The template's tables go in after all ports are done, because the walk beyond this switch
    // depends on the temporary routes in it. Noted before the download, so a download that stops
    // half way still lists the switch.
    w.Changed(node);
    if ((lStatus = DownloadTables(*pe, node, targetID, hop)) != 0)
        return lStatus;
    return lock.Release();
}
} // namespace

int32_t ConfigureFromTemplate(uint32_t ulFlags, uint32_t ulResponseTimeout, uint32_t ulLinkTimeout,
                              RioNetwork* pTemplate, std::vector<uint32_t>* pChanged)
{
    DiscoveryState& s = TWFM_Discovery();
    s.ulFlags = ulFlags;
    s.ulResponseTimeout = ulResponseTimeout;
    s.ulLinkTimeout = ulLinkTimeout;
    // Nodes without a destination ID are addressed at this value during the walk.
    s.ulProbeID = s.LongIDs() ? 0xFFFF : 0xFF;
    SetUseLongDestIDs(s.LongIDs() ? 1 : 0);
    // Stack and remembered routes describe the fabric of an earlier run and must not steer this
    // one.
    s.switchStack.clear();
    s.rememberedRoutes.clear();
    s.rememberedKeys.clear();
    s.rememberedDefaultPorts.clear();
    ClearErrorText();
    if (!pTemplate || pTemplate->ulNumPEs == 0)
        return LogDiscoveryText("No PEs found in network.\n"), kEmptyTemplate;
    // The visited set starts with node 0, so a connection leading back to the host never
    // configures it a second time.
    Walk w{pTemplate, TemplateID(*GetPE(pTemplate, 0), s.LongIDs()), {0}, pChanged};
    int32_t lStatus = ConfigureHost(w);
    if (lStatus != 0)
        return lStatus;
    uint32_t farNode = 0, farPort = 0;
    if (!FindConnectionAtPort(pTemplate, 0, 0, &farNode, &farPort))
        return LogDiscoveryText("No connections found to host PE.\n"), kMismatch;
    // The PE next to the host is at hop 0, since no switch lies between them. Its parent is node
    // 0, so the port leading back to the host is only enabled.
    return ConfigurePE(w, farNode, 0, 0, farPort);
}
