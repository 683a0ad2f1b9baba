// Discovery's entry, its settings, the host PE and the lock procedure every PE goes through.
#include "Clock.h"
#include "DiscoveryState.h"
#include "FrameworkState.h"
#include "FrameworkStatusCodes.h"
#include "HalDispatch.h"
#include "HalRegistry.h"
#include "NetworkContainer.h"
#include "RioRegisters.h"
#include "Vdid.h"

#include <algorithm>
#include <cstdio>
#include <random>

// Starts discovery of a live RapidIO network and holds the locking, timeout and port error helpers
// shared with template configuration. Discover stores the settings in the shared discovery state,
// empties the new network, reserves node 0 for the host and calls WalkFromHost. That runs
// InitHostPE, FinishHostPE and WalkHostPort in turn, each only if the one before succeeded, and
// the last hands over to DiscoverPE for the rest of the fabric. The host's lock is held across all
// three and released afterwards, whether or not the walk succeeded.
#define HOST_ADDRESS(v, d) (v), (d), 0, kLocalDevice, 0

namespace
{
// Used as the destination ID in calls meant for the host's own PE. HOST_ADDRESS expands to it only
// where the macro is used, so being defined after the macro does no harm.
constexpr uint32_t kLocalDevice = 0xFFFFFFFF;
constexpr uint32_t kLockRetries = 15;
// Exclusive bound for a scan ID: 0xFFFF is the largest value 16 bits hold.
constexpr uint32_t kMaxID = 0x10000;

const char* YesNo(uint32_t ulFlag)
{
    return TWFM_Discovery().Has(ulFlag) ? "Yes" : "No";
}

void LogSettings()
{
    static constexpr const char* kPriority[] = {"Low", "Med", "High"};
    static constexpr std::pair<const char*, uint32_t> kFlags[] = {
        {"NoLocks", TWFM_DISC_NO_LOCKS},
        {"BreakLocks", TWFM_DISC_BREAK_LOCKS},
        {"IgnoreLocks", TWFM_DISC_IGNORE_LOCKS},
        {"TryAllClockRates", TWFM_DISC_TRY_ALL_CLOCK_RATES},
        {"Enumerate", TWFM_DISC_ENUMERATE},
        {"UseLongDestIDs", TWFM_DISC_USE_LONG_DEST_IDS},
        {"ScanExistingPEIDs", TWFM_DISC_SCAN_EXISTING_PE_IDS},
        {"SetDiscovered", TWFM_DISC_SET_DISCOVERED},
        {"SetResponseTimeout", TWFM_DISC_SET_RESPONSE_TIMEOUT},
        {"UploadRoutingTables", TWFM_DISC_UPLOAD_ROUTING_TABLES},
        {"SkipUploadUnusedPorts", TWFM_DISC_SKIP_UPLOAD_UNUSED_PORTS},
        {"SetLinkTimeout", TWFM_DISC_SET_LINK_TIMEOUT},
        {"AssignVDIDs", TWFM_DISC_ASSIGN_VDIDS},
    };
    const DiscoveryState& s = TWFM_Discovery();
    LogDiscoveryText("Settings...\n");
    // Priorities above 2 are shown as High, which keeps the index inside the three names. The
    // stored value is not changed.
    LogDiscoveryText("\tPriority: %s\n", kPriority[s.ulPriority <= 2 ? s.ulPriority : 2]);
    for (const auto& [name, flag] : kFlags)
        LogDiscoveryText("\t%s: %s\n", name, YesNo(flag));
    LogDiscoveryText("\tHostDestID: %Xh\n", s.ulHostDestID);
    LogDiscoveryText("\tFirstDestID: %Xh\n", s.ulFirstDestID);
    LogDiscoveryText("\tDestIDIncr: %Xh\n", s.ulDestIDIncr);
    LogDiscoveryText("\tResponseTimeout: %Xh\n", s.ulResponseTimeout);
    LogDiscoveryText("\tLinkTimeout: %Xh\n", s.ulLinkTimeout);
}

// Puts the caller's settings into the shared state and builds the list of IDs to scan. The ID
// width is settled first, since the probe ID and the range check on scan IDs both depend on it.
void InitDiscoverySettings(uint32_t ulFlags, uint32_t ulResponseTimeout, uint32_t ulLinkTimeout,
                           const uint32_t* pulScanIDs, uint32_t ulNumScanIDs, uint32_t ulPriority,
                           uint32_t ulHostDestID, uint32_t ulFirstDestID, uint32_t ulDestIDIncr,
                           RioNetwork* pOldNetwork)
{
    DiscoveryState& s = TWFM_Discovery();
    s.ulFlags = ulFlags;
    s.ulResponseTimeout = ulResponseTimeout;
    s.ulLinkTimeout = ulLinkTimeout;
    s.ulPriority = ulPriority;
    s.ulHostDestID = ulHostDestID;
    s.ulFirstDestID = ulFirstDestID;
    s.ulDestIDIncr = ulDestIDIncr;
    s.pOldNetwork = pOldNetwork;
    // Numbering restarts at the first ID, and the record of IDs already given is emptied along
    // with it.
    s.ulNextDestID = ulFirstDestID;
    s.ulProbeID = s.LongIDs() ? 0xFFFF : 0xFF;
    s.givenDestIDs.clear();
    SetUseLongDestIDs(s.LongIDs() ? 1 : 0);
    TWFM_State().ulDestIDIncr = ulDestIDIncr;
    LogSettings();
    s.scanSequence.clear();
    // Runs before the caller's IDs are added, so they go behind whatever it put in the sequence
    // and are checked against it for duplicates.
    if (s.Has(TWFM_DISC_SCAN_EXISTING_PE_IDS))
        InitScanSequence(pOldNetwork);
    std::vector<uint32_t>& scan = s.scanSequence;
    // A null list adds nothing, and IDs beyond TWFM_DISC_MAX_SCAN_IDS are dropped silently.
    for (uint32_t i = 0; pulScanIDs && i < ulNumScanIDs && scan.size() < TWFM_DISC_MAX_SCAN_IDS; ++i)
    {
        const uint32_t id = pulScanIDs[i];
        // Leaves out the probe ID, IDs too wide for the current width and repeats. With short IDs
        // and an empty sequence, the list 5, 0xFF, 5, 0x120 adds only 5.
        if (id != s.ulProbeID && id < kMaxID && (id < 0x100 || s.LongIDs()) &&
            std::find(scan.begin(), scan.end(), id) == scan.end())
            scan.push_back(id);
    }
    LogScanSequence();
    LogDiscoveryText("Discovery initialization is complete.\n");
}

// Two 15-bit draws with the low byte cleared; each PE's tag is the base plus its node number. The generator
// is seeded once and goes on from discovery to discovery: a base within the tags an earlier discovery
// wrote (its base plus up to a container's worth of nodes) would make those PEs look visited already.
uint32_t DrawBreadcrumbBase(uint32_t ulPrevious)
{
    DiscoveryState& s = TWFM_Discovery();
    if (!s.bGeneratorSeeded)
        s.breadcrumbGenerator.seed(GetClock().RandomSeed());
    s.bGeneratorSeeded = true;
    std::minstd_rand& generator = s.breadcrumbGenerator;
    // Subtracts the smaller from the larger, so the unsigned difference cannot wrap.
    const auto nearPrevious = [ulPrevious](uint32_t base)
    { return (base > ulPrevious ? base - ulPrevious : ulPrevious - base) < 0x10000; };
    // Starting at the previous base makes the distance 0, so the loop always draws at least once.
    uint32_t base = ulPrevious;
    // Gives up after 16 draws and keeps the last one, so the loop ends whatever the generator
    // yields.
    for (uint32_t draw = 0; draw < 16 && nearPrevious(base); ++draw)
    {
        const uint32_t r1 = generator() & 0x7FFF;
        const uint32_t r2 = generator() & 0x7FFF;
        // For r1 0x1234 and r2 0x5678 the sum is 0x12345678 and the base 0x12345600. The cleared
        // low byte leaves room to add node numbers without a carry up to 255.
        base = ((r1 << 16) + r2) & ~0xFFu;
    }
    return base;
}

int32_t SetTimeout(uint16_t wVendorID, uint16_t wDeviceID, uint32_t ulDestID, uint8_t ucHop, bool bLink,
                   const char* pszDoing)
{
    const DiscoveryState& s = TWFM_Discovery();
    // Goes in as the new timeout and is logged after the call as the old one, so a local copy is
    // passed to keep the shared setting intact for the next PE.
    uint32_t value = bLink ? s.ulLinkTimeout : s.ulResponseTimeout;
    const int32_t lStatus = bLink ? SetLinkTimeout(wVendorID, wDeviceID, 0, ulDestID, ucHop, &value)
                                  : SetResponseTimeout(wVendorID, wDeviceID, 0, ulDestID, ucHop, &value);
    if (lStatus == 0)
        LogDiscoveryText(
            bLink ? "Old link timeout value was %08x\n" : "Old response timeout value was %08x\n", value);
    return StepFailed(lStatus, pszDoing) ? lStatus : 0;
}
} // namespace

// Writes the timeouts whose flags are set and returns 0 when neither is. bResponse false leaves
// the response timeout out even if its flag is set. A failed response timeout keeps the link
// timeout from being tried.
int32_t SetPETimeouts(uint16_t wVendorID, uint16_t wDeviceID, uint32_t ulDestID, uint8_t ucHop,
                      bool bResponse, const char* pszResponseDoing, const char* pszLinkDoing)
{
    const DiscoveryState& s = TWFM_Discovery();
    int32_t lStatus = 0;
    if (bResponse && s.Has(TWFM_DISC_SET_RESPONSE_TIMEOUT))
        lStatus = SetTimeout(wVendorID, wDeviceID, ulDestID, ucHop, false, pszResponseDoing);
    if (lStatus == 0 && s.Has(TWFM_DISC_SET_LINK_TIMEOUT))
        lStatus = SetTimeout(wVendorID, wDeviceID, ulDestID, ucHop, true, pszLinkDoing);
    return lStatus;
}

// Takes the lock of a PE for the host. A return of 0 does not prove that the lock is held: under
// NoLocks, or when IgnoreLocks accepts a foreign lock, *pbLocked stays false. Callers must go by
// that flag when deciding to release.
int32_t LockPE(uint16_t wVendorID, uint16_t wDeviceID, uint32_t ulDestID, uint8_t ucHop, uint32_t ulHostID,
               bool* pbLocked)
{
    const DiscoveryState& s = TWFM_Discovery();
    *pbLocked = false;
    if (s.Has(TWFM_DISC_NO_LOCKS))
        return 0;
    uint16_t holder = 0xFFFF;
    const uint16_t host = static_cast<uint16_t>(ulHostID);
    int32_t lStatus =
        AcquireDeviceLock(wVendorID, wDeviceID, 0, ulDestID, ucHop, host, &holder, kLockRetries, 0);
    // Groups the two statuses that mean another host has the lock. Other failures skip both
    // branches below and are reported at the end.
    const auto held = [](int32_t st)
    { return st == TWFM_ERR_HIGHER_PRIORITY_HOST || st == TWFM_ERR_ALREADY_LOCKED; };
    // Without BreakLocks a foreign lock ends the attempt here, so IgnoreLocks has an effect only
    // together with BreakLocks.
    if (held(lStatus) && !s.Has(TWFM_DISC_BREAK_LOCKS))
    {
        const char* text =
            "The host PE was found to be already locked with an ID of %d.\n  'BreakLocks' is not set so "
            "aborting.";
        ReportProgress(text, holder);
        LogDiscoveryText(text, holder);
        StepFailed(lStatus, "attepting to lock PE (Already locked, 'BreakLocks' not set)");
        return lStatus;
    }
    if (held(lStatus))
    {
        const char* text =
            "The host PE was found to be already locked with an ID of %d.\n  Attempting to break lock...";
        ReportProgress(text, holder);
        LogDiscoveryText(text, holder);
        // The same request again, except that the last argument is now 1, which asks for the
        // existing lock to be broken.
        lStatus = AcquireDeviceLock(wVendorID, wDeviceID, 0, ulDestID, ucHop, host, &holder, kLockRetries, 1);
        // Carries on without the lock. *pbLocked is still false, so the other host's lock is not
        // released later.
        if (held(lStatus) && s.Has(TWFM_DISC_IGNORE_LOCKS))
            return 0;
        if (held(lStatus))
        {
            ReportProgress("Unable to break the existing lock. Aborting.");
            LogDiscoveryText("Unable to break the existing lock. Aborting.");
            StepFailed(lStatus, "attepting to break existing lock and re-lock the host PE (user abort)");
            return lStatus;
        }
    }
    if (lStatus == 0)
        *pbLocked = true;
    else
        StepFailed(lStatus, "attepting to lock PE");
    return lStatus;
}

// Tries to clear a port's errors and records what remains. It returns nothing, so a port with
// lasting errors does not stop the caller. bHost only changes the wording of the log.
void ClearPortErrorsNoting(uint16_t wVendorID, uint16_t wDeviceID, uint32_t ulDestID, uint8_t ucHop,
                           uint8_t ucPort, bool bHost)
{
    const char* which = bHost ? "host" : "local";
    uint32_t remaining = 0;
    const int32_t lStatus = ClearPortErrors(wVendorID, wDeviceID, 0, ulDestID, ucHop, ucPort, &remaining);
    if (lStatus != 0)
    {
        LogDiscoveryText("Unable to clear %s port errors.\n", which);
        NoteStepFailure(lStatus, "attempting to clear port errors");
        return;
    }
    if (remaining == 0)
    {
        LogDiscoveryText("No outstanding %s port errors.\n", which);
        return;
    }
    LogDiscoveryText("Outstanding %s port errors: %08x.\n", which, remaining);
    AppendErrorText(
        "Outstanding port errors dectected after multiple attempts to clear them.  Port status is %08X",
        remaining);
    uint8_t outstanding = 0;
    uint8_t outbound = 0;
    // Looked at only when errors remain, to suggest a cause: outstanding 4 against outbound 6 is
    // reported, equal counts are not. A failed read is passed over in silence.
    if (GetAckIDStatus(wVendorID, wDeviceID, 0, ulDestID, ucHop, ucPort, nullptr, &outstanding, &outbound) ==
            0 &&
        outstanding != outbound)
        AppendErrorText("Possible AckID misalignment problem.  Outstanding AckID is %d, Outbound AckID is %d",
                        outstanding, outbound);
}

namespace
{
// Reads the host's identity, locks it, marks it and fills its record (node 0).
int32_t InitHostPE(RioPE* host, uint32_t ulHostID, bool* pbLocked)
{
    DiscoveryState& s = TWFM_Discovery();
    uint16_t dev = 0, ven = 0, id8 = 0, id16 = 0;
    uint32_t features = 0;
    int32_t lStatus = GetDeviceAndVendor(0, kLocalDevice, 0, &dev, &ven);
    // The lock comes before the breadcrumb and the ID are written. LockPE has already reported its
    // own failure, so only its status is tested here.
    if (StepFailed(lStatus, "attempting to read the host PE's device and vendor information") ||
        (lStatus = LockPE(ven, dev, kLocalDevice, 0, ulHostID, pbLocked)) != 0)
        return lStatus;
    const char* found = "FOUND DEVICE HopCount=%02d:  DeviceID=%04Xh  VendorID=%04Xh";
    ReportProgress(found, 0, dev, ven);
    LogDiscoveryText(found, 0, dev, ven);
    ReportFoundPE(1, dev, ven, 0xFFFF, 0);
    if (StepFailed(lStatus = WriteBreadcrumb(HOST_ADDRESS(ven, dev), s.ulBreadcrumbBase),
                   "attempting to write the breadcrumb to the host PE.") ||
        StepFailed(lStatus = GetFeatures(HOST_ADDRESS(ven, dev), &features),
                   "attepting to read features information from host PE") ||
        StepFailed(lStatus = GetDeviceID(HOST_ADDRESS(ven, dev), &id8, &id16),
                   "attempting to read the host PE's current destination ID"))
        return lStatus;
    host->wDeviceID = dev;
    host->wVendorID = ven;
    // The original IDs keep what the host had on arrival. The current ones may be replaced below
    // when enumerating.
    host->wOrigDestID = host->wDestID = id8;
    host->wOrigLongDestID = host->wLongDestID = id16;
    // Recorded before AssignVDIDs can draw further IDs through TakeNextDestID.
    MarkDestIDGiven(ulHostID);
    if (s.Has(TWFM_DISC_ENUMERATE))
    {
        // Short IDs keep the low byte only, so a requested 0x105 becomes 5.
        const uint16_t wanted = static_cast<uint16_t>(s.LongIDs() ? ulHostID : ulHostID & 0xFF);
        lStatus = SetDeviceID(HOST_ADDRESS(ven, dev), s.LongIDs() ? nullptr : &wanted,
                              s.LongIDs() ? &wanted : nullptr);
        if (StepFailed(lStatus, "attempting to set the host PE's destination ID"))
            return lStatus;
        (s.LongIDs() ? host->wLongDestID : host->wDestID) = wanted;
        if (s.Has(TWFM_DISC_ASSIGN_VDIDS) &&
            StepFailed(lStatus =
                           AssignVDIDs(HOST_ADDRESS(ven, dev), 0, &s.ulNextDestID, host, TakeNextDestID),
                       "attempting to set the host PE's VDIDs"))
            return lStatus;
    }
    std::snprintf(host->szUniqueID, sizeof host->szUniqueID, "%x%x", dev, ven);
    host->ulNumPorts = 1;
    host->ulHasDestID = 1;
    host->ulPerPortRouting = IsPerPortRouting(ven, dev) ? 1 : 0;
    host->ulLargeTransport = (features & RioReg::FeatLargeTransport) ? 1 : 0;
    host->ulUseLongDestIDs = s.LongIDs() ? 1 : 0;
    SetPETypeFlags(host, ven, dev, features & RioReg::FeatSwitch, features & RioReg::FeatProcessor,
                   features & RioReg::FeatMemory, features & RioReg::FeatBridge);
    // Discover sets the counter to 0 beforehand and FinishHostPE moves it on, which makes the host
    // node 0.
    host->ulNodeID = s.ulNodeCounter;
    return 0;
}

// The host's port 0, its VDID capabilities and the Discovered flag.
int32_t FinishHostPE(RioPE* host)
{
    DiscoveryState& s = TWFM_Discovery();
    RioPort& port = host->aPorts[0];
    const uint16_t ven = host->wVendorID, dev = host->wDeviceID;
    int32_t lStatus =
        GetPortWidth(HOST_ADDRESS(ven, dev), 0, &port.ucCurrentWidth, &port.ucCurrentLane,
                     &port.ucInitialWidth, &port.ucOverrideWidth, &port.ulPoweredDown, &port.ulPortType);
    if (StepFailed(lStatus, "attempting to read the host PE's port width and state information") ||
        StepFailed(lStatus = GetPortSpeedMHz(HOST_ADDRESS(ven, dev), 0, &port.ulSpeedMHz),
                   "attempting to determine the host PE's port speed"))
        return lStatus;
    GetVDIDCaps(HOST_ADDRESS(ven, dev), &host->wVDIDCaps, &host->wNumSecondaryIDs);
    port.ulActive = 1;
    host->ulUsed = 1;
    if (s.Has(TWFM_DISC_SET_DISCOVERED) &&
        StepFailed(lStatus = SetDiscovered(HOST_ADDRESS(ven, dev), 1),
                   "attempting to set the 'Discovered' flag on the host PE"))
        return lStatus;
    // Advanced only once the host's record is complete, so the next PE found is numbered from 1.
    ++s.ulNodeCounter;
    return 0;
}

// Checks the host's only port and starts the walk through it. Errors are cleared before training
// is tested, and the port is enabled before the first request to the fabric goes out.
int32_t WalkHostPort(RioPE* host, uint32_t ulHostID)
{
    const uint16_t ven = host->wVendorID, dev = host->wDeviceID;
    ClearPortErrorsNoting(ven, dev, kLocalDevice, 0, 0, true);
    uint32_t trained = 0;
    int32_t lStatus = IsPortTrained(HOST_ADDRESS(ven, dev), 0, &trained);
    if (StepFailed(lStatus, "attempting to determine if the host PE's RapidIO port was trained"))
        return lStatus;
    if (!trained)
    {
        ReportProgress("Note:  The host PE's RapidIO device is not trained.");
        LogDiscoveryText("The host PE's RapidIO device is not trained.\n");
        LogDiscoveryText("Port is not trained on the host device.\n");
        // An untrained port is no failure: a null PE stands at the far end, 0 is returned and
        // discovery completes with the host alone.
        AddNullPE(host, 0);
        return 0;
    }
    if (StepFailed(lStatus = EnablePort(HOST_ADDRESS(ven, dev), 0, 1, 1),
                   "attempting to enable the host PE's RapidIO port for input and output") ||
        (lStatus = SetPETimeouts(ven, dev, kLocalDevice, 0, true,
                                 "attempting to set the host PE's response timeout value",
                                 "attempting to set the host PE's link timeout value")) != 0)
        return lStatus;
    // A failed resync is logged and the walk goes on.
    if (ResyncAckIDs(HOST_ADDRESS(ven, dev), 0) != 0)
        LogDiscoveryText("Unable to re-synch Host ack IDs\n");
    return DiscoverPE(ulHostID, 0, host->ulNodeID, 0, kLocalDevice, 0);
}
} // namespace

int32_t WalkFromHost(uint32_t ulHostID)
{
    DiscoveryState& s = TWFM_Discovery();
    RioPE* host = GetPE(s.pNetwork, 0);
    bool bLocked = false;
    int32_t lStatus = InitHostPE(host, ulHostID, &bLocked);
    if (lStatus == 0)
        lStatus = FinishHostPE(host);
    if (lStatus == 0)
        lStatus = WalkHostPort(host, ulHostID);
    // Nothing to release when LockPE failed, was told not to lock, or let a foreign lock stand.
    if (!bLocked)
        return lStatus;
    uint16_t holder = 0xFFFF;
    // Kept aside because the release overwrites lStatus. An error from the walk takes precedence,
    // and a failed release is returned only after a walk that succeeded.
    const int32_t lWalked = lStatus;
    lStatus = ReleaseDeviceLock(HOST_ADDRESS(host->wVendorID, host->wDeviceID),
                                static_cast<uint16_t>(ulHostID), &holder);
    if (lWalked != 0)
        return lWalked;
    return StepFailed(lStatus, "attempting to release the lock on the host PE") ? lStatus : 0;
}

int32_t Discover(uint32_t ulFlags, uint32_t ulResponseTimeout, uint32_t ulLinkTimeout,
                 const uint32_t* pulScanIDs, uint32_t ulNumScanIDs, uint32_t ulPriority,
                 uint32_t ulHostDestID, uint32_t ulFirstDestID, uint32_t ulDestIDIncr,
                 RioNetwork* pOldNetwork, RioNetwork* pNewNetwork)
{
    DiscoveryState& s = TWFM_Discovery();
    // Checked before the shared state is touched, so a refused call leaves the settings of the
    // last run as they were.
    if (!pNewNetwork || !pNewNetwork->pPEs || !pNewNetwork->pConns)
        return TWFM_ERR_INVALID_PARAMETER;
    ReportProgress("Beginning standard network discovery...");
    LogDiscoveryText("Beginning standard network discovery...\n");
    InitDiscoverySettings(ulFlags, ulResponseTimeout, ulLinkTimeout, pulScanIDs, ulNumScanIDs, ulPriority,
                          ulHostDestID, ulFirstDestID, ulDestIDIncr, pOldNetwork);
    s.pNetwork = pNewNetwork;
    s.bStopRequested = false;
    // Both counts are reset before AllocPE so that the host's record becomes entry 0, where
    // WalkFromHost looks for it.
    pNewNetwork->ulNumPEs = 0;
    pNewNetwork->ulNumConns = 0;
    RioPE* host = AllocPE(pNewNetwork);
    if (!host)
        return TWFM_ERR_INVALID_PARAMETER;
    ClearErrorText();
    s.ulNodeCounter = 0;
    // Drawn away from the previous run's base, so tags still in the PEs are not taken for marks of
    // this run.
    s.ulBreadcrumbBase = DrawBreadcrumbBase(s.ulBreadcrumbBase);
    s.switchStack.clear();
    s.rememberedRoutes.clear();
    s.rememberedKeys.clear();
    s.rememberedDefaultPorts.clear();
    const bool enumerate = s.Has(TWFM_DISC_ENUMERATE);
    ReportProgress(enumerate ? "Enumerating RapidIO Network.  Please wait..."
                             : "Discovering RapidIO Network.  Please wait...");
    LogDiscoveryText(enumerate ? "Performing standard discovery with enumeration.\n"
                               : "Performing standard discovery without enumeration.\n");
    // The host's vendor and device are not read until InitHostPE, so both are passed as 0xFFFF
    // here.
    int32_t lStatus = GetDeviceID(0xFFFF, 0xFFFF, 0, kLocalDevice, 0, &host->wDestID, &host->wLongDestID);
    if (lStatus != 0)
        return lStatus;
    host->wOrigDestID = host->wDestID;
    host->wOrigLongDestID = host->wLongDestID;
    if (!enumerate)
    {
        // Without enumeration the host keeps its ID, and that ID replaces the one the caller gave.
        // The settings were logged earlier, so their HostDestID line can differ from the Host
        // Device ID line below.
        s.ulHostDestID = s.LongIDs() ? host->wLongDestID : host->wDestID;
        host->ulHasDestID = 1;
    }
    LogDiscoveryText("Host Device ID is %d\n", static_cast<int>(s.ulHostDestID));
    lStatus = WalkFromHost(s.ulHostDestID);
    if (lStatus == 0)
    {
        ReportProgress("Network discovery complete.");
        LogDiscoveryText("Network discovery complete.\n");
    }
    return lStatus;
}

// Only raises the flag and returns at once, without waiting for discovery to end. Discover clears
// the flag as it starts, so a request made before that is lost.
void TWFM_RequestDiscoveryStop()
{
    TWFM_Discovery().bStopRequested = true;
}
