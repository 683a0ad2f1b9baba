// One step of the walk: the PE behind a parent's port, reached by hop count through the switch stack.
#include "DiscoveryState.h"
#include "FrameworkDebug.h"
#include "FrameworkStatusCodes.h"
#include "HalDispatch.h"
#include "NetworkContainer.h"
#include "RioRegisters.h"
#include "RoutePool.h"
#include "Vdid.h"

// Walks one PE and everything reachable behind it. DiscoverPE reads the PE's identity and
// breadcrumb; a known breadcrumb adds a connection at most, while a new PE is claimed, recorded as
// an endpoint or a switch, and unlocked if a lock was taken. WalkSwitch goes through the ports and
// comes back to DiscoverPE one hop further out by way of ExploreThroughPort, so the recursion is
// depth first. The steps share the discovery state (node counter, ID range, flags) and pass on a
// Target, whose destination ID can change on the way. A nonzero status ends the walk at each level
// above, whereas an unreadable PE or an untrained port does not.
#define PE_ADDRESS(t) (t).wVendorID, (t).wDeviceID, 0, (t).ulDestID, (t).ucHop

namespace
{
// Destination IDs read from a PE are at most 16 bits wide, so FFFFFFFFh cannot be mistaken for one
// of them, not even for FFFFh.
constexpr uint32_t kNoSwitchID = 0xFFFFFFFF;

// The PE being walked: its identity and the address it answers at.
struct Target
{
    uint16_t wVendorID;
    uint16_t wDeviceID;
    // Starts as the probe ID, becomes the scan candidate if one of those answered, and becomes the
    // newly assigned ID in GiveDestID. PE_ADDRESS reads it afresh at each use, so accesses after
    // such a change go to the new ID.
    uint32_t ulDestID;
    uint8_t ucHop;
    // Zero until ClaimPE reads the register. The choice between switch and endpoint and the flags
    // set by FillCommon depend on it, so neither may come earlier.
    uint32_t ulFeatures;
    // The two read IDs are what the last GetDeviceID returned. For an endpoint that is the state
    // before enumeration assigns a new ID, which is why they can serve as its original IDs.
    uint16_t wReadID8;
    uint16_t wReadID16;
};

RioPE* Node(uint32_t ulNode)
{
    return GetPE(TWFM_Discovery().pNetwork, ulNode);
}

// Fields every discovered record shares.
void FillCommon(RioPE* pe, const Target& t)
{
    const DiscoveryState& s = TWFM_Discovery();
    pe->wDeviceID = t.wDeviceID;
    pe->wVendorID = t.wVendorID;
    pe->ulPerPortRouting = IsPerPortRouting(t.wVendorID, t.wDeviceID) ? 1 : 0;
    pe->ulLargeTransport = (t.ulFeatures & RioReg::FeatLargeTransport) ? 1 : 0;
    pe->ulUseLongDestIDs = s.LongIDs() ? 1 : 0;
    SetPETypeFlags(pe, t.wVendorID, t.wDeviceID, t.ulFeatures & RioReg::FeatSwitch,
                   t.ulFeatures & RioReg::FeatProcessor, t.ulFeatures & RioReg::FeatMemory,
                   t.ulFeatures & RioReg::FeatBridge);
    // Must equal the offset ClaimPE wrote into the breadcrumb, since VisitedNode turns a
    // breadcrumb back into this number. The counter may therefore not move between ClaimPE and
    // this line.
    pe->ulNodeID = s.ulNodeCounter;
}

// Fills the port's width fields and, when pszSpeedDoing is not null, its speed. A null text skips
// the speed read altogether; WalkEndpoint uses that to read the speed later, after the VDID
// capabilities.
int32_t ReadPortState(const Target& t, RioPort& port, uint8_t ucPort, const char* pszWidthDoing,
                      const char* pszSpeedDoing)
{
    int32_t lStatus =
        GetPortWidth(PE_ADDRESS(t), ucPort, &port.ucCurrentWidth, &port.ucCurrentLane, &port.ucInitialWidth,
                     &port.ucOverrideWidth, &port.ulPoweredDown, &port.ulPortType);
    if (StepFailed(lStatus, pszWidthDoing))
        return lStatus;
    if (pszSpeedDoing &&
        StepFailed(lStatus = GetPortSpeedMHz(PE_ADDRESS(t), ucPort, &port.ulSpeedMHz), pszSpeedDoing))
        return lStatus;
    return 0;
}

const char* const kNoDestIDLeft = "choosing the next destination ID (every ID of the range is in use)";

// Marks a VDID the range could not supply, apart from the statuses of the VDID writes.
constexpr int32_t kNoVdidLeft = 1;

// Has the form AssignVDIDs needs for its callback. VDIDs come from the same TakeNextDestID as
// destination IDs, so both use up one range. A failure is turned into the positive kNoVdidLeft,
// which AssignPEVDIDs can tell from a failed VDID write.
int32_t TakeVdid(uint32_t* pulID)
{
    return TakeNextDestID(pulID) == 0 ? 0 : kNoVdidLeft;
}

// Sets the next destination ID into the PE and routes it there; *pulID gets the ID.
int32_t GiveDestID(Target& t, const char* pszSetDoing, uint32_t* pulID, int32_t* plSetStatus)
{
    DiscoveryState& s = TWFM_Discovery();
    // The ID is taken before the write, so a write that fails afterwards has already consumed it;
    // nothing here hands it back.
    int32_t lStatus = TakeNextDestID(pulID);
    if (StepFailed(lStatus, kNoDestIDLeft))
        return lStatus;
    // Short IDs keep the low byte: 0105h is written as 05h. Exactly one of the two pointers given
    // to SetDeviceID is non-null, which selects the ID size to write.
    const uint16_t id = static_cast<uint16_t>(s.LongIDs() ? *pulID : *pulID & 0xFF);
    if (s.LongIDs())
        LogDiscoveryText("Set Long DestID:%04x\n", id);
    else
        LogDiscoveryText("Set Short DestID:%02x\n", id);
    *plSetStatus = SetDeviceID(PE_ADDRESS(t), s.LongIDs() ? nullptr : &id, s.LongIDs() ? &id : nullptr);
    // With a null text a failed write is not judged here but left in *plSetStatus. SwitchDestID
    // relies on this to let the read-back decide.
    if (pszSetDoing && StepFailed(*plSetStatus, pszSetDoing))
        return *plSetStatus;
    // From here on PE_ADDRESS(t) uses the new ID, so the route for it has to be built before the
    // caller's next access to the PE. That is why t is taken by reference.
    t.ulDestID = *pulID;
    lStatus = BuildRoute(static_cast<uint16_t>(*pulID), true);
    return StepFailed(lStatus, "setting up temporary routing table entries") ? lStatus : 0;
}

int32_t AssignPEVDIDs(const Target& t, RioPE* pe, bool bSwitch, const char* pszDoing)
{
    DiscoveryState& s = TWFM_Discovery();
    // VDIDs are handed out only when enumeration and VDID assignment are both requested; otherwise
    // this is a successful no-op and callers need no check of their own.
    if (!s.Has(TWFM_DISC_ENUMERATE) || !s.Has(TWFM_DISC_ASSIGN_VDIDS))
        return 0;
    const int32_t lStatus = AssignVDIDs(PE_ADDRESS(t), bSwitch ? 1 : 0, &s.ulNextDestID, pe, TakeVdid);
    // The callback's private marker must not leave this function as a status. It is reported as an
    // exhausted ID range and replaced by a framework status.
    if (lStatus == kNoVdidLeft)
    {
        StepFailed(TWFM_ERR_INVALID_PARAMETER, kNoDestIDLeft);
        return TWFM_ERR_INVALID_PARAMETER;
    }
    return StepFailed(lStatus, pszDoing) ? lStatus : 0;
}

int32_t WalkEndpoint(Target& t, RioPE* parent, uint32_t ulParentPort)
{
    DiscoveryState& s = TWFM_Discovery();
    int32_t lStatus = GetDeviceID(PE_ADDRESS(t), &t.wReadID8, &t.wReadID16);
    if (StepFailed(lStatus, "attempting to read the most recently discovered endpoint's destination ID"))
        return lStatus;
    uint32_t id = s.LongIDs() ? t.wReadID16 : t.wReadID8;
    // Without enumeration the endpoint keeps the ID just read, and later accesses go on using the
    // ID that answered the probe. With it, accept-all is set while the endpoint is still addressed
    // by the old ID, and GiveDestID then moves both the endpoint and t to the new one.
    if (s.Has(TWFM_DISC_ENUMERATE))
    {
        int32_t lSet = 0;
        if (StepFailed(lStatus = SetAcceptAll(PE_ADDRESS(t), 1),
                       "attempting to set 'Accept All' mode on the most recently discovered endpoint") ||
            (lStatus =
                 GiveDestID(t, "attempting to set the most recently discovered endpoint's destination ID",
                            &id, &lSet)) != 0)
            return lStatus;
    }
    LogDiscoveryText("This is a processor endpoint with ID = %d\n", static_cast<int>(id));
    RioPE* pe = AllocPE(s.pNetwork);
    if (StepFailed(pe ? 0 : TWFM_ERR_NO_MEMORY,
                   "adding the most recently discovered endpoint to the network"))
        return TWFM_ERR_NO_MEMORY;
    BuildUniqueID(pe->szUniqueID, parent->szUniqueID, ulParentPort, 0, t.wDeviceID, t.wVendorID);
    FillCommon(pe, t);
    pe->ulNumPorts = 1;
    // The field of the size in use gets the current ID, while the other keeps the value read from
    // the device. In short mode with assigned ID 05h and a 16-bit read of 00FFh, wDestID is 5 and
    // wLongDestID is 00FFh.
    pe->wDestID = s.LongIDs() ? t.wReadID8 : static_cast<uint16_t>(id & 0xFF);
    pe->wLongDestID = s.LongIDs() ? static_cast<uint16_t>(id) : t.wReadID16;
    pe->wOrigDestID = t.wReadID8;
    pe->wOrigLongDestID = t.wReadID16;
    pe->ulHasDestID = 1;
    if ((lStatus = AssignPEVDIDs(t, pe, false,
                                 "attempting to set the most recently discovered endpoint's VDIDs")) != 0)
        return lStatus;
    AddConnection(parent, ulParentPort, pe, 0, eTWFM_LinkUp);
    if ((lStatus = ReadPortState(
             t, pe->aPorts[0], 0,
             "attempting to get port info for the most recently discovered endpoint's port", nullptr)) != 0)
        return lStatus;
    // The result is not checked, so a PE that cannot supply its VDID capabilities does not end the
    // walk.
    GetVDIDCaps(PE_ADDRESS(t), &pe->wVDIDCaps, &pe->wNumSecondaryIDs);
    if (StepFailed(lStatus = GetPortSpeedMHz(PE_ADDRESS(t), 0, &pe->aPorts[0].ulSpeedMHz),
                   "attempting to determine the speed of the most recently discovered endpoint's port"))
        return lStatus;
    pe->ulUsed = 1;
    ClearErrorText();
    if (s.Has(TWFM_DISC_SET_DISCOVERED) &&
        StepFailed(lStatus = SetDiscovered(PE_ADDRESS(t), 1),
                   "attempting to set the 'Discovered' flag on the most recently discovered endpoint"))
        return lStatus;
    // Raised last, so an endpoint that fails in an earlier step does not use up its node number. A
    // switch has to raise it sooner, before its ports are walked.
    ++s.ulNodeCounter;
    return 0;
}

// The switch's own destination ID, for families whose switches have one; kNoSwitchID otherwise.
int32_t SwitchDestID(Target& t, uint32_t* pulID)
{
    const DiscoveryState& s = TWFM_Discovery();
    *pulID = kNoSwitchID;
    // Returning 0 with *pulID still at kNoSwitchID is the normal result for a family without
    // switch IDs. WalkSwitch then records ulHasDestID as 0.
    if (!SwitchUsesDeviceID(t.wVendorID, t.wDeviceID))
        return 0;
    int32_t lStatus = 0;
    // Without enumeration the ID is only read and reported. t.ulDestID is left alone, so the
    // switch is still reached by the ID that answered.
    if (!s.Has(TWFM_DISC_ENUMERATE))
    {
        lStatus = GetDeviceID(PE_ADDRESS(t), &t.wReadID8, &t.wReadID16);
        if (StepFailed(
                lStatus,
                "attempting to read the current destination ID from the most recently discovered switch"))
            return lStatus;
        *pulID = s.LongIDs() ? t.wReadID16 : t.wReadID8;
        LogDiscoveryText("Read switch DestID:%04x\n", *pulID);
        return 0;
    }
    uint32_t id = 0;
    int32_t lSet = 0;
    // The null text defers judgement of the write: its status goes to lSet and counts only if the
    // read-back below disagrees.
    if ((lStatus = GiveDestID(t, nullptr, &id, &lSet)) != 0)
        return lStatus;
    lStatus = GetDeviceID(PE_ADDRESS(t), &t.wReadID8, &t.wReadID16);
    const uint32_t readBack = s.LongIDs() ? t.wReadID16 : t.wReadID8;
    LogDiscoveryText(s.LongIDs() ? "Read back DestID:%04x\n" : "Read back DestID:%02x\n", readBack);
    if (StepFailed(lStatus,
                   "attempting to read the most recently discovered switch's current destination ID"))
        return lStatus;
    // The step fails when the read-back differs and the write also reported an error. A write that
    // returned an error but did take effect passes. In short mode only the low byte is compared,
    // as that is all that was written.
    if (readBack != (s.LongIDs() ? id : id & 0xFF) &&
        StepFailed(lSet, "attempting to set the most recently discovered switch's destination ID"))
        return lSet;
    *pulID = id;
    return 0;
}

// An untrained port may train at another lane speed.
int32_t TryClockRates(const Target& t, uint8_t ucPort, uint32_t* pulTrained)
{
    for (uint32_t mhz : TWFM_LANE_SPEEDS_MHZ)
    {
        LogDiscoveryText("Setting the port speed to %d MHz to see if it trains...\n", static_cast<int>(mhz));
        int32_t lStatus = SetPortSpeedMHz(PE_ADDRESS(t), ucPort, mhz);
        // A speed that cannot be set ends the search without trying the rest of the list. It is
        // logged but returned as 0, so the port is treated as untrained and the walk goes on.
        if (lStatus != 0)
        {
            LogDiscoveryText("Unable to set port speed. Error %d '%s'\n", -lStatus,
                             TWFM_GetErrorText(lStatus));
            return 0;
        }
        // Writes the caller's trained flag, which WalkSwitchPort tests afterwards. The first speed
        // that trains is kept, so the order of the list decides which one wins.
        lStatus = IsPortTrained(PE_ADDRESS(t), ucPort, pulTrained);
        if (StepFailed(lStatus,
                       "attempting to determine if a port is trained on the most recently discovered switch"))
            return lStatus;
        if (*pulTrained)
        {
            LogDiscoveryText("Port is now trained at %d MHz\n", static_cast<int>(mhz));
            return 0;
        }
    }
    return 0;
}

int32_t WalkSwitchPort(uint32_t ulHostID, const Target& t, uint32_t ulNode, uint8_t ucEntry, uint8_t ucPort);

int32_t UploadTables(const Target& t, RioPE* pe);

int32_t WalkSwitch(uint32_t ulHostID, Target& t, RioPE* parent, uint32_t ulParentPort)
{
    DiscoveryState& s = TWFM_Discovery();
    uint32_t switchID = kNoSwitchID;
    uint32_t info = 0;
    // Has to come before the timeouts and all later accesses, because it may change t.ulDestID and
    // build the route for the new ID.
    int32_t lStatus = SwitchDestID(t, &switchID);
    if (lStatus != 0 ||
        (lStatus = SetPETimeouts(
             t.wVendorID, t.wDeviceID, t.ulDestID, t.ucHop, switchID != kNoSwitchID,
             "attempting to set the RapidIO response timeout value on the most recently discovered switch",
             "attempting to set the RapidIO link timeout value on the most recently discovered switch")) != 0)
        return lStatus;
    if (StepFailed(lStatus = GetSwitchPortInfo(PE_ADDRESS(t), &info),
                   "attempting to read switch port information from the most recently discovered switch"))
        return lStatus;
    // The low byte is the port this access came in through and the next byte is the port count:
    // 0803h means 8 ports, entered at port 3.
    const uint32_t numPorts = (info >> 8) & 0xFF;
    const uint8_t entry = static_cast<uint8_t>(info & 0xFF);
    if (StepFailed(lStatus = EnablePort(PE_ADDRESS(t), entry, 1, 1),
                   "attempting to enable a port on the most recently discovered switch"))
        return lStatus;
    RioPE* pe = AllocPE(s.pNetwork);
    if (StepFailed(pe ? 0 : TWFM_ERR_NO_MEMORY, "adding the most recently discovered switch to the network"))
        return TWFM_ERR_NO_MEMORY;
    pe->aPorts[entry].ulActive = 1;
    BuildUniqueID(pe->szUniqueID, parent->szUniqueID, ulParentPort, entry, t.wDeviceID, t.wVendorID);
    FillCommon(pe, t);
    pe->ulNumPorts = numPorts;
    // For a switch without an ID the marker is cut down to FFFFh or FFh here. Those values mean
    // nothing by themselves; ulHasDestID tells whether the field holds a real ID.
    pe->wLongDestID = s.LongIDs() ? static_cast<uint16_t>(switchID) : 0;
    pe->wDestID = s.LongIDs() ? 0 : static_cast<uint16_t>(switchID & 0xFF);
    pe->ulHasDestID = switchID != kNoSwitchID ? 1 : 0;
    if ((lStatus = AssignPEVDIDs(t, pe, true,
                                 "attempting to set the most recently discovered switch's VDIDs")) != 0)
        return lStatus;
    AddConnection(parent, ulParentPort, pe, entry, eTWFM_LinkUp);
    if ((lStatus = ReadPortState(
             t, pe->aPorts[entry], entry,
             "attempting to read the most recently discovered switch's port width and state information",
             "attempting to determine the speed of a port on the most recently discovered switch")) != 0)
        return lStatus;
    GetVDIDCaps(PE_ADDRESS(t), &pe->wVDIDCaps, &pe->wNumSecondaryIDs);
    uint32_t mc[7] = {};
    // Multicast capabilities are optional: if they cannot be read, the step is skipped and the
    // walk continues.
    if (GetMulticastCaps(PE_ADDRESS(t), &mc[0], &mc[1], &mc[2], &mc[3], &mc[4], &mc[5], &mc[6]) == 0)
        SetPEMulticastCaps(pe, mc[0], mc[1], mc[2], mc[3], mc[4], mc[5], mc[6]);
    pe->ulUsed = 1;
    if (s.Has(TWFM_DISC_SET_DISCOVERED) &&
        StepFailed(lStatus = SetDiscovered(PE_ADDRESS(t), 1),
                   "attempting to set the 'Discovered' flag on the most recently discovered switch"))
        return lStatus;
    ClearErrorText();
    // The number is fixed and the counter raised before any port is walked, since PEs found below
    // take their numbers from the same counter. A switch met at counter 1 is node 1, and the
    // counter stands at 2 when its first port is tried. It also makes the switch's breadcrumb
    // count as visited if a loop leads back to it.
    const uint32_t node = s.ulNodeCounter++;
    // The entry port is left out because it leads back to the parent. The second bound keeps p
    // inside aPorts when the device reports more ports than the record can hold.
    for (uint32_t p = 0; p < numPorts && p < TWFM_MAX_PORTS; ++p)
        if (p != entry && (lStatus = WalkSwitchPort(ulHostID, t, node, entry, static_cast<uint8_t>(p))) != 0)
            return lStatus;
    // Tables are read after the ports are walked: by then ulActive is settled for each walked
    // port, which the skip-unused option needs, and the temporary host routes are no longer
    // needed.
    return s.Has(TWFM_DISC_UPLOAD_ROUTING_TABLES) ? UploadTables(t, Node(node)) : 0;
}

// Walks the PE behind a trained port with a temporary route for responses back to the host through
// the entry port, and puts back the entry it replaced.
int32_t ExploreThroughPort(uint32_t ulHostID, const Target& t, const RioPE* pe, uint8_t ucEntry,
                           uint8_t ucPort)
{
    int32_t lStatus = 0;
    const uint32_t ulNode = pe->ulNodeID;
    // A response from the PE beyond enters at ucPort, so with per-port routing it is ucPort's
    // table that must lead to the host. Other switches have one shared table.
    const uint8_t table = pe->ulPerPortRouting ? ucPort : TWFM_SHARED_TABLE;
    const uint16_t host = static_cast<uint16_t>(ulHostID);
    uint8_t savedPort = 0;
    uint32_t savedType = 0, savedSpecial = 0;
    // The old entry must be read before it is overwritten, as these three values are all there is
    // to restore it from.
    if (StepFailed(lStatus = RouteGetEntry(PE_ADDRESS(t), table, host, &savedPort, &savedType, &savedSpecial),
                   "attempting to read existing routing table entry before adding temporary "
                   "reverse-direction entry"))
        return lStatus;
    LogDiscoveryText("Routing responses in port %d, out port %d to host DestID %d\n", ucPort, ucEntry, host);
    // The two directions use different tables. Responses enter at ucPort and leave by ucEntry, as
    // set here; requests enter at ucEntry and leave by ucPort, which is what PushSwitch is given.
    // With entry 3 and port 5 on a per-port switch, table 5 sends the host ID to port 3, and the
    // pushed switch has table 3 and exit 5.
    if (StepFailed(lStatus = RouteAddEntry(PE_ADDRESS(t), table, host, ucEntry, eTWFM_RouteTypePort, 0),
                   "attempting to add a temporary reverse-direction routing table entry") ||
        StepFailed(lStatus = PushSwitch(t.wVendorID, t.wDeviceID, 0, t.ulDestID, t.ucHop,
                                        pe->ulPerPortRouting ? ucEntry : TWFM_SHARED_TABLE, ucPort),
                   "attempting to add the most recently discovered switch to the switch stack"))
        return lStatus;
    // A walk that ends early below this switch (stopped or failed) still puts the switch's entries back.
    const int32_t lWalked =
        DiscoverPE(ulHostID, static_cast<uint8_t>(t.ucHop + 1), ulNode, ucPort, t.ulDestID, t.ucHop);
    PopSwitch(true);
    LogDiscoveryText(
        "Restoring original reverse direction route.  OrigPort:%d OrigType:%d OrigSpecialType:%d \n",
        savedPort, static_cast<int>(savedType), static_cast<int>(savedSpecial));
    lStatus = RouteAddEntry(PE_ADDRESS(t), table, host, savedPort, savedType, savedSpecial);
    // The walk's own status outranks that of the restore, so a failure or stop below is not hidden
    // by a restore that worked or failed differently.
    if (lWalked != 0)
        return lWalked;
    return StepFailed(lStatus, "attempting to restore original reverse-direction routing table entry")
               ? lStatus
               : 0;
}

// One port of a new switch: tried at other speeds when untrained, then walked or given a Null PE.
int32_t WalkSwitchPort(uint32_t ulHostID, const Target& t, uint32_t ulNode, uint8_t ucEntry, uint8_t ucPort)
{
    DiscoveryState& s = TWFM_Discovery();
    const char* trainedDoing =
        "attempting to determine if a port is trained on the most recently discovered switch";
    const char* enableDoing = "attempting to enable a port on the most recently discovered switch";
    LogDiscoveryText("Looking in port %d and out port %d of PE %d\n", ucEntry, ucPort,
                     static_cast<int>(ulNode));
    uint32_t trained = 0;
    int32_t lStatus = IsPortTrained(PE_ADDRESS(t), ucPort, &trained);
    if (StepFailed(lStatus, trainedDoing))
        return lStatus;
    if (!trained)
        LogDiscoveryText("Port %d is not trained at current speed\n", ucPort);
    // May set trained to nonzero, in which case the port is handled below like one that trained at
    // once.
    if (!trained && s.Has(TWFM_DISC_TRY_ALL_CLOCK_RATES) &&
        (lStatus = TryClockRates(t, ucPort, &trained)) != 0)
        return lStatus;
    RioPE* pe = Node(ulNode);
    if (!trained)
    {
        LogDiscoveryText("Port is not trained. Skipping it\n");
        // The cleared flag also makes UploadTables pass over this port when unused ports are to be
        // skipped.
        pe->aPorts[ucPort].ulActive = 0;
        if (const RioPE* null = AddNullPE(pe, ucPort))
            LogDiscoveryText("NULLPE UniqueID: %s\n", null->szUniqueID);
        return 0;
    }
    pe->aPorts[ucPort].ulActive = 1;
    if (StepFailed(lStatus = EnablePort(PE_ADDRESS(t), ucPort, 1, 1), enableDoing))
        return lStatus;
    ClearPortErrorsNoting(t.wVendorID, t.wDeviceID, t.ulDestID, t.ucHop, ucPort, false);
    uint8_t ackID = 0, linkStatus = 0;
    // The outcome is only logged. A link that is still out of step shows up when the PE behind it
    // is read, and ProbeIdentity then resynchronises it.
    lStatus = SendLinkMaintRequest(PE_ADDRESS(t), ucPort, RioReg::LinkReqInputStatus, &ackID, &linkStatus);
    if (lStatus == 0)
        LogDiscoveryText("Link request successfully sent\n");
    else
        LogDiscoveryText("Link request failed with error %d\n", -lStatus);
    if ((lStatus = ReadPortState(
             t, pe->aPorts[ucPort], ucPort,
             "attempting to read the most recently discovered switch's port width and state information",
             "attempting to determine the speed of a port on the most recently discovered switch")) != 0)
        return lStatus;
    return ExploreThroughPort(ulHostID, t, pe, ucEntry, ucPort);
}

// Reads one routing table into a new route list and stores the list's handle in the PE's slot. The
// entry array is released here after its last use; on failure the slot is left as it was.
int32_t UploadTable(const Target& t, RioPE* pe, uint8_t ucTable, uint32_t ulSlot)
{
    uint32_t count = 0;
    RouteEntry* entries = nullptr;
    const int32_t lStatus = GetRoutingTable(PE_ADDRESS(t), ucTable, &count, &entries);
    if (lStatus != 0)
        return lStatus;
    const int32_t handle = TWFM_RT_AllocRouteList();
    for (uint32_t i = 0; i < count; ++i)
        TWFM_RT_AddRouteEntry(handle, &entries[i]);
    TWFM_FreeRouteEntries(entries);
    pe->alRouteLists[ulSlot] = handle;
    return 0;
}

// A table that cannot be read is logged and skipped, and the result is 0 on each path, so an
// upload problem does not end the walk. A shared table goes into slot 0, the table of port p into
// slot p.
int32_t UploadTables(const Target& t, RioPE* pe)
{
    const DiscoveryState& s = TWFM_Discovery();
    const int node = static_cast<int>(pe->ulNodeID);
    if (!pe->ulPerPortRouting)
    {
        LogDiscoveryText("Uploading routing table from switch at node %d\n", node);
        if (const int32_t lStatus = UploadTable(t, pe, TWFM_SHARED_TABLE, 0); lStatus != 0)
            LogDiscoveryText("Unable to upload routing table for node %d. Error %d '%s'\n", node, -lStatus,
                             TWFM_GetErrorText(lStatus));
        return 0;
    }
    for (uint32_t p = 0; p < pe->ulNumPorts && p < TWFM_MAX_PORTS; ++p)
    {
        if (s.Has(TWFM_DISC_SKIP_UPLOAD_UNUSED_PORTS) && !pe->aPorts[p].ulActive)
            continue;
        LogDiscoveryText("Uploading routing table for port %d of switch at node %d\n", static_cast<int>(p),
                         node);
        if (const int32_t lStatus = UploadTable(t, pe, static_cast<uint8_t>(p), p); lStatus != 0)
            LogDiscoveryText("Unable to upload routing table for port %d of node %d. Error %d '%s'\n",
                             static_cast<int>(p), node, -lStatus, TWFM_GetErrorText(lStatus));
    }
    return 0;
}

// Reads the identity at the probe ID; on a RapidIO error resynchronises and clears the parent's port and
// tries again, then tries the scan sequence. *pulTarget gets the ID that answered.
int32_t ProbeIdentity(uint32_t ulHostID, uint8_t ucHop, const RioPE* parent, uint32_t ulParentPort,
                      uint32_t ulParentDestID, uint8_t ucParentHop, Target* pTarget)
{
    DiscoveryState& s = TWFM_Discovery();
    // An alias of the Target's address: assigning to it in the scan below changes the ID the
    // caller uses from then on.
    uint32_t& id = pTarget->ulDestID;
    int32_t lStatus = GetDeviceAndVendor(0, id, ucHop, &pTarget->wDeviceID, &pTarget->wVendorID);
    // Only a RapidIO error leads to the recovery and the scan. Success or another kind of error is
    // returned as it is.
    if (lStatus == TWFM_ERR_RAPIDIO)
    {
        const uint16_t ven = parent->wVendorID, dev = parent->wDeviceID;
        const uint8_t port = static_cast<uint8_t>(ulParentPort);
        // Recovery addresses the parent at its own ID and hop, because the PE beyond the link is
        // the one not answering. Whatever the resync returns, the port errors are cleared and the
        // read is repeated.
        const int32_t lResync = ResyncAckIDs(ven, dev, 0, ulParentDestID, ucParentHop, port);
        if (lResync == -18)
            LogDiscoveryText("AckIDs appear to already be synched.\n");
        else if (lResync != 0)
            LogDiscoveryText("Unable to re-synch ack IDs.  Error %d\n", -lResync);
        ClearPortErrorsNoting(ven, dev, ulParentDestID, ucParentHop, port, true);
        lStatus = GetDeviceAndVendor(0, id, ucHop, &pTarget->wDeviceID, &pTarget->wVendorID);
    }
    if (lStatus != TWFM_ERR_RAPIDIO)
        return lStatus;
    if (s.Has(TWFM_DISC_SCAN_EXISTING_PE_IDS))
        AddOldNetworkIDs(parent, ulParentPort);
    LogScanSequence();
    // Copied after AddOldNetworkIDs has had its chance to run, so IDs it adds to the sequence are
    // tried too. Iterating over a copy keeps the loop valid if the shared vector changes
    // meanwhile.
    const std::vector<uint32_t> scan = s.scanSequence;
    for (uint32_t candidate : scan)
    {
        if (candidate == ulHostID)
        {
            AppendErrorText("NOTE:  Destination ID %d in scan sequence ignored - same as host ID.",
                            static_cast<int>(candidate));
            continue;
        }
        // Each candidate needs its own route through the switches before it can be used to address
        // the PE.
        const int32_t lRoute = BuildRoute(static_cast<uint16_t>(candidate), true);
        if (StepFailed(lRoute, "setting up temporary routing table entries"))
            return lRoute;
        LogDiscoveryText("Attempting to read Device and Vendor info using dest ID %Xh\n", candidate);
        lStatus = GetDeviceAndVendor(0, candidate, ucHop, &pTarget->wDeviceID, &pTarget->wVendorID);
        // Anything but a RapidIO error ends the scan, including other failures. If no candidate
        // gets that far, the last RapidIO error is returned and the caller records an unknown
        // endpoint.
        if (lStatus != TWFM_ERR_RAPIDIO)
        {
            id = candidate;
            return lStatus;
        }
    }
    return lStatus;
}

// A tag is the base plus the node number. Past node FFh the number carries into the bits above the low
// byte, so a tag within the nodes numbered so far names its node whatever its upper bits.
bool VisitedNode(uint32_t ulCrumb, uint32_t* pulNode)
{
    const DiscoveryState& s = TWFM_Discovery();
    // Unsigned on purpose: a tag below the base wraps to a huge offset and fails the test. With
    // base 00ABCD00h and 103h nodes, tag 00ABCE02h gives offset 102h, so node 102h; tag 0 gives
    // FF543300h and, as its upper bits differ too, counts as new.
    const uint32_t offset = ulCrumb - s.ulBreadcrumbBase;
    if (offset < s.ulNodeCounter)
        *pulNode = offset;
    else if ((ulCrumb >> 8) == (s.ulBreadcrumbBase >> 8))
        *pulNode = ulCrumb & 0xFF;
    else
        return false;
    return true;
}

// A PE met again: one more connection between two known PEs, replacing a stale one at its port.
int32_t RecordVisit(const Target& t, uint32_t ulNode, RioPE* parent, uint32_t ulParentPort)
{
    DiscoveryState& s = TWFM_Discovery();
    RioPE* visited = Node(ulNode);
    // A breadcrumb can match by its upper bits yet name a node with no record in this network.
    // There is then nothing to connect, and the walk goes on.
    if (!visited)
        return 0;
    uint32_t info = 0;
    const int32_t lStatus = GetSwitchPortInfo(PE_ADDRESS(t), &info);
    if (StepFailed(lStatus, "attempting to read switch port information"))
        return lStatus;
    const uint32_t entry = info & 0xFF;
    const uint32_t node = visited->ulNodeID;
    LogDiscoveryText("Entering port %d\n", static_cast<int>(entry));
    uint32_t farPE = 0, farPort = 0;
    if (RioConnection* conn = FindConnectionAtPort(s.pNetwork, node, entry, &farPE, &farPort))
    {
        LogDiscoveryText("Found existing connection to port %d on PE %d\n", static_cast<int>(entry),
                         static_cast<int>(node));
        // The same link seen from its other end. If node 1 port 2 was first walked to node 3 port
        // 4, walking out of node 3 port 4 enters node 1 at port 2 and finds that connection. It is
        // kept, and FindConnection below then prevents a duplicate.
        if (farPE == parent->ulNodeID && farPort == ulParentPort)
            LogDiscoveryText("That connection is a real one back to me.  Don't delete it!\n");
        else
        {
            // Deleting means clearing ulUsed; the records stay in place. The connection is dropped
            // even if the far PE is not found, so that the real one can take over the port.
            if (RioPE* far = Node(farPE))
                far->ulUsed = 0, LogDiscoveryText("PE %d deleted\n", static_cast<int>(farPE));
            else
                LogDiscoveryText("PE not found.  Could not delete\n");
            conn->ulUsed = 0;
            LogDiscoveryText("Connection deleted\n");
        }
    }
    if (!FindConnection(s.pNetwork, parent->ulNodeID, ulParentPort, node, entry))
    {
        LogDiscoveryText("Did not find connection using NodeID %d and %d\n",
                         static_cast<int>(parent->ulNodeID), static_cast<int>(node));
        AddConnection(parent, ulParentPort, visited, entry, eTWFM_LinkUp);
        LogDiscoveryText("Added connection from %d to %d\n", static_cast<int>(parent->ulNodeID),
                         static_cast<int>(node));
    }
    else
        LogDiscoveryText("Found existing connection using NodeID %d and %d\n",
                         static_cast<int>(parent->ulNodeID), static_cast<int>(node));
    return 0;
}

int32_t ReleasePE(const Target& t, uint32_t ulHostID)
{
    uint16_t holder = 0xFFFF;
    const int32_t lStatus = ReleaseDeviceLock(PE_ADDRESS(t), static_cast<uint16_t>(ulHostID), &holder);
    if (StepFailed(lStatus, "attempting to release the lock on the host PE"))
        return lStatus;
    LogDiscoveryText("Released host lock\n");
    return 0;
}

// A PE that does not answer at the end of a working link is kept as an unknown endpoint.
void NoteUnreadablePE(int32_t lStatus, RioPE* parent, uint32_t ulParentPort)
{
    NoteStepFailure(lStatus, "attempting to read the Device ID and Vendor ID for this PE during discovery");
    AddUnknownEndpoint(parent, ulParentPort, TWFM_Discovery().szErrorText);
    LogDiscoveryText("Error %d (%s) when attempting to read the DeviceID and VendorID for this PE\n",
                     -lStatus, TWFM_GetErrorText(lStatus));
}

void ReportFound(const Target& t, uint8_t ucHop)
{
    ReportProgress("FOUND DEVICE HopCount=%02d:  DeviceID=%04Xh  VendorID=%04Xh", ucHop, t.wDeviceID,
                   t.wVendorID);
    LogDiscoveryText("FOUND DEVICE HopCount=%02d:  DeviceID=0x%04x  VendorID=0x%04x\n", ucHop, t.wDeviceID,
                     t.wVendorID);
    ReportFoundPE(0, t.wDeviceID, t.wVendorID, t.ulDestID & 0xFFFF, ucHop);
}

// Makes a new PE this walk's: locked (when it has a lock to take) and given the next breadcrumb; then
// reads its features and runs its part's pre-initialization. *pbLocked tells whether the lock was taken.
int32_t ClaimPE(Target& t, uint8_t ucHop, uint32_t ulHostID, bool* pbLocked)
{
    const DiscoveryState& s = TWFM_Discovery();
    int32_t lStatus = 0;
    const uint32_t newCrumb = s.ulBreadcrumbBase + s.ulNodeCounter;
    // The lock comes first, so the breadcrumb is not written to a PE whose lock step failed. The
    // breadcrumb uses the counter's present value, the number FillCommon will record. Features are
    // read last but one, before part-specific setup.
    if ((lStatus = LockPE(t.wVendorID, t.wDeviceID, t.ulDestID, ucHop, ulHostID, pbLocked)) != 0 ||
        StepFailed(lStatus = WriteBreadcrumb(PE_ADDRESS(t), newCrumb),
                   "attempting to write to the breadcrumb on a discovered PE"))
        return lStatus;
    LogDiscoveryText("Wrote Breadcrumb:%08x\n", newCrumb);
    if (StepFailed(lStatus = GetFeatures(PE_ADDRESS(t), &t.ulFeatures),
                   "attepting to read features information from a discovered PE") ||
        StepFailed(lStatus = DiscoveryPreInit(PE_ADDRESS(t)),
                   "performing part-specific discovery pre-initialization"))
        return lStatus;
    return 0;
}

// Gives back the lock a walk took; lWalkStatus is the walk's own status, which a failed walk keeps.
int32_t Unlock(const Target& t, uint32_t ulHostID, int32_t lWalkStatus)
{
    if (lWalkStatus != 0)
    {
        // The lock goes back also when the walk below ended early.
        uint16_t holder = 0xFFFF;
        // The release status is dropped on purpose so that the caller gets the reason the walk
        // ended.
        ReleaseDeviceLock(PE_ADDRESS(t), static_cast<uint16_t>(ulHostID), &holder);
        return lWalkStatus;
    }
    return ReleasePE(t, ulHostID);
}
} // namespace

int32_t DiscoverPE(uint32_t ulHostID, uint8_t ucHop, uint32_t ulParentNode, uint32_t ulParentPort,
                   uint32_t ulParentDestID, uint8_t ucParentHop)
{
    DiscoveryState& s = TWFM_Discovery();
    RioPE* parent = Node(ulParentNode);
    Target t{0, 0, s.ulProbeID, ucHop, 0, 0, 0};
    // Checked before any access to the next PE. The nonzero status unwinds through the callers,
    // where ExploreThroughPort restores routes and Unlock gives back the lock of each switch on
    // the way.
    if (s.bStopRequested)
        return TWFM_ERR_UNSPECIFIED;
    int32_t lStatus = BuildRoute(static_cast<uint16_t>(s.ulProbeID), true);
    if (StepFailed(lStatus, "setting up temporary routing table entries"))
        return lStatus;
    LogDiscoveryText("Attempting to read Device and Vendor info using dest ID %Xh\n", t.ulDestID);
    lStatus = ProbeIdentity(ulHostID, ucHop, parent, ulParentPort, ulParentDestID, ucParentHop, &t);
    if (lStatus != 0)
    {
        // Returning 0 keeps the failure local: the parent's port gets an unknown endpoint and its
        // remaining ports are still walked.
        NoteUnreadablePE(lStatus, parent, ulParentPort);
        return 0;
    }
    ReportFound(t, ucHop);
    uint32_t crumb = 0;
    if (StepFailed(lStatus = ReadBreadcrumb(PE_ADDRESS(t), &crumb),
                   "attempting to read the breadcrumb from a discovered PE"))
        return lStatus;
    // A known PE is neither locked nor tagged again, and its ports are not walked, which is what
    // ends the recursion in a fabric with loops.
    if (uint32_t node = 0; VisitedNode(crumb, &node))
    {
        DebugPrintf(TWFM_DEBUG_DISCOVERY, "We've already visited this node.  It's breadcrumb is %08x\n",
                    crumb);
        LogDiscoveryText("We've already visited this node.");
        return RecordVisit(t, node, parent, ulParentPort);
    }
    bool bLocked = false;
    if ((lStatus = ClaimPE(t, ucHop, ulHostID, &bLocked)) != 0)
        return lStatus;
    lStatus = (t.ulFeatures & RioReg::FeatSwitch) ? WalkSwitch(ulHostID, t, Node(ulParentNode), ulParentPort)
                                                  : WalkEndpoint(t, Node(ulParentNode), ulParentPort);
    // t may hold a new destination ID by now, since the walk functions take it by reference, so
    // the release is sent to the address the PE currently has.
    return bLocked ? Unlock(t, ulHostID, lStatus) : lStatus;
}
