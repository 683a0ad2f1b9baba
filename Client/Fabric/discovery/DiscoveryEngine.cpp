/*
 * Drives the framework's discovery walk and turns its result into the active map.
 * StandardDiscovery works on a copy of the model; RunDiscovery fills that copy by checking the
 * host's destination ID, building a container from the previous map, calling Walk and installing
 * what was found. During a walk the framework calls back through free functions into the
 * CDiscovery object, which shows progress and remembers the last PE and the lock holder.
 * RunDiscovery uses both after Walk has returned, to decide on a second walk and to name an
 * unsupported device.
 */
#include "DiscoveryEngine.h"

#include "DataEntryDlgLogic.h"
#include "Discovery.h"
#include "DrawPE.h"
#include "DrawPEConn.h"
#include "FrameworkPlatform.h"
#include "FrameworkStatus.h"
#include "NbMessageBox.h"
#include "NetworkContainer.h"
#include "NetworkConversion.h"
#include "NetworkModel.h"
#include "NumberNotation.h"
#include "RioHal.h"
#include "SettingsStore.h"
#include "StatusCodes.h"
#include "StatusText.h"
#include "StringPrintf.h"
#include "UserPrompt.h"
#include "Vdid.h"
#include "Version.h"
#include "WalkGuard.h"
#include "WorkingDlg.h"

#include "DebugLog.h"

#include <cstdio>

namespace
{
// Passed as both sizes of the found container, which is allocated before the walk can tell how
// many PEs there are.
constexpr uint32_t kCapacity = 5000;
constexpr uint32_t kPriority = 2;
// Given in place of a destination ID in the calls that address the host PE itself.
constexpr uint32_t kHostDevice = 0xFFFFFFFF;
constexpr const char* kPreferences = "Preferences";
constexpr const char* kBreakLocksKey = "BreakOtherHostsLocks";

CDiscovery* Self(void* user)
{
    // Holds only for callbacks registered with a CDiscovery as their user pointer, as Walk does;
    // static_cast checks nothing.
    return static_cast<CDiscovery*>(user);
}

void OnProgressReport(const char* text, void* user)
{
    Self(user)->OnProgress(text);
}

void OnLog(const char* text, void* user)
{
    Self(user)->Log(text);
}

void OnFoundPE(uint32_t, uint16_t device, uint16_t vendor, uint32_t, uint8_t, void* user)
{
    Self(user)->OnFoundPE(device, vendor);
}

int32_t OnReportError(const char* text, int32_t, void*)
{
    ShowMessage(text, MB_OK | MB_ICONERROR);
    return 1;
}

uint32_t Preference(const char* name, uint32_t fallback)
{
    return ReadRegDword(kPreferences, name, fallback, HIVE_USER);
}

// Walk calls this before Discover, so a changed preference takes effect at the next walk. A
// setting that isn't stored takes the number given here.
void ConfigureVDIDs()
{
    SetVDIDConfig(Preference("NumSwitchVDIDs", 2), Preference("NumEPAcceptAllVDIDs", 2),
                  Preference("NumEPSecDestIDsVDIDs", 2), Preference("NumEPVDIDs", 2),
                  Preference("ImplementVDIDsUsing", 1));
}
} // namespace

void CDiscovery::ShowStatus(const std::string& text)
{
    if (m_progressWindow)
        m_progressWindow->SetStatusText(text);
}

// Without a progress window the text goes nowhere, not even to the debug log. The logging answer
// isn't looked at here: it decides whether Walk registers OnLog, so direct calls such as the Begin
// Discovery line are written either way.
void CDiscovery::Log(const std::string& text)
{
    if (!m_progressWindow)
        return;
    m_progressWindow->AddDetailLine(text);
    CDebugLog::GetInstance().WriteText(DEBUG_LOG_DISCOVERY, text);
}

// Does nothing for status 0, so a caller may pass a status unchecked. The number is shown negated:
// -12 prints as Error 12. For TW_ERR_DRV_RIO the hal's own error text follows on a second line.
void CDiscovery::LogError(int32_t status, const std::string& step)
{
    if (status == 0)
        return;
    if (status == TW_ERR_DRV_RIO)
    {
        std::string rio;
        m_hal->GetRioErrorText(rio);
        Log(StringPrintf("Error %d (%s) encountered when %s.\r\n%s\r\n", -status,
                         StatusCodeToText(status).c_str(), step.c_str(), rio.c_str()));
        return;
    }
    Log(StringPrintf("Error %d (%s) encountered when %s.", -status, StatusCodeToText(status).c_str(),
                     step.c_str()));
}

// Each PE found overwrites the one before, so after a walk that stopped these hold the last PE it
// reported, which ReportUnsupportedSwitch names.
void CDiscovery::OnFoundPE(uint16_t deviceID, uint16_t vendorID)
{
    m_lastDevice = deviceID;
    m_lastVendor = vendorID;
}

// The walk reports another host's lock in its progress text; its ID is what the question names.
void CDiscovery::OnProgress(const char* text)
{
    int holder = 0;
    // The match starts at the beginning of the text, and sscanf returns 1 only when a number
    // follows the wording: "ID of 7" at the end gives 7. Other progress texts leave m_lockHolder
    // alone, so the holder is kept until Walk resets it.
    if (std::sscanf(text, "The host PE was found to be already locked with an ID of %d", &holder) == 1)
        m_lockHolder = holder;
    ShowStatus(text);
}

// Makes sure the host PE has a destination ID of the chosen size, and returns 0 when it has one
// already or has just been given one. Device and vendor are read first because SetDeviceID needs
// them.
int32_t CDiscovery::CheckHostDestID(bool largeIds)
{
    // Both IDs start at values that count as unassigned, so one that GetDeviceID leaves alone is
    // treated as missing.
    uint16_t device = 0, vendor = 0, id8 = 0xFF, id16 = 0xFFFF;
    int32_t status = m_hal->GetDeviceAndVendor(0, kHostDevice, 0, device, vendor);
    if (status != 0)
    {
        LogError(status, "attempting to determine host PE's device and vendor information");
        return status;
    }
    if ((status = m_hal->GetDeviceID(0, kHostDevice, 0, &id8, &id16)) != 0)
    {
        LogError(status, "attempting to determine host PE's destination ID");
        return status;
    }
    // The top two values of either size count as unassigned: FEh and FFh, or FFFEh and FFFFh. Only
    // the size in use is judged, so with largeIds a host whose 16-bit ID is 5 passes whatever its
    // 8-bit ID is.
    const bool needsID = largeIds ? (id16 == 0xFFFF || id16 == 0xFFFE) : (id8 == 0xFF || id8 == 0xFE);
    if (!needsID)
        return 0;
    const char* name = largeIds ? "DefaultLargeHostID" : "DefaultSmallHostID";
    uint32_t id = Preference(name, 0xFD);
    // A missing setting reads as 1, so the stored default, or FDh (253) without one, is used
    // unasked. The dialog opens only when the setting is 0.
    if (ReadRegDword(CnbMessageBox::kSection, "UseDefaultHostIDDontAsk", 1, HIVE_USER) == 0)
    {
        CDataEntryDlgLogic dlg;
        dlg.SetPrompt(largeIds
                          ? "Please enter a large transport destination ID for the Host PE.  This value must "
                            "be unique in the system and must be in the range 0 to 65533 (FFFDh)"
                          : "Please enter a small transport destination ID for the Host PE.  This value must "
                            "be unique in the system and must be in the range 0 to 253 (FDh)");
        dlg.SetLabel("Destination ID");
        dlg.SetValue(id);
        dlg.SetDisplayBase(GetDefaultBase());
        dlg.SetRange(0, largeIds ? 0xFFFD : 0xFD);
        // Giving up here comes before any write, so neither the stored default nor the host's ID
        // changes.
        if (!dlg.Run())
            return TW_ERR_USER_ABORT;
        id = dlg.GetValue();
        WriteRegDword(kPreferences, name, id, HIVE_USER);
    }
    const uint16_t newId = uint16_t(id);
    status = m_hal->SetDeviceID(vendor, device, 0, kHostDevice, 0, largeIds ? nullptr : &newId,
                                largeIds ? &newId : nullptr);
    if (status != 0)
        LogError(status, "attempting to assign host PE's destination ID");
    return status;
}

int32_t CDiscovery::Walk(bool log, const DiscoveryOptions& options, const RioNetwork& previous,
                         RioNetwork& found)
{
    // The framework holds this as a raw pointer from here on. The callbacks are cleared again
    // before the return, because the CDiscovery lives only as long as its command.
    RegisterProgressReportCallback(&OnProgressReport, this);
    RegisterLogCallback(log ? &OnLog : nullptr, this);
    RegisterFoundPECallback(&::OnFoundPE, this);
    RegisterReportErrorCallback(&OnReportError, this);
    ConfigureVDIDs();
    // Reset for each walk, so that a holder seen by an earlier one can't raise the lock question
    // again.
    m_lockHolder = -1;
    // Discover takes a non-const pointer, so it gets a copy of the struct instead of the caller's
    // const one.
    RioNetwork old = previous;
    CWalkGuard guard(*m_hal, m_progressWindow);
    TWFM_ClearLinkFailure();
    // The time-out preferences are 24-bit values moved into the upper bits: the fallback FFFF00h
    // becomes FFFF0000h. Anything stored above 24 bits is lost in the shift.
    int32_t status = Discover(options.Flags(), Preference("ResponseTimeout", 0xFFFF00) << 8,
                              Preference("LinkTimeout", 0xFFFF00) << 8, options.ScanIDs.data(),
                              uint32_t(options.ScanIDs.size()), kPriority, options.HostDestID,
                              options.FirstDestID, options.DestIDIncrement, &old, &found);
    status = TWFM_CallerStatus(status, &FrameworkStatusToAppStatus);
    guard.Finish(status);
    RegisterProgressReportCallback(nullptr, nullptr);
    RegisterLogCallback(nullptr, nullptr);
    RegisterFoundPECallback(nullptr, nullptr);
    RegisterReportErrorCallback(nullptr, nullptr);
    // A cancel outranks the walk's own status, even 0, so StandardDiscovery doesn't install the
    // map of a cancelled walk.
    return guard.Cancelled() ? TW_ERR_USER_ABORT : status;
}

// Breaking another host's lock takes that host's access to the PE away: only when the person says so.
int32_t CDiscovery::AskToBreakLocks(DiscoveryOptions& options)
{
    CnbMessageBox box;
    const int32_t answer = box.DoMessageBox(
        kBreakLocksKey,
        StringPrintf("A PE of the network is locked by another host (destination ID %d, %Xh).\n"
                     "Breaking or ignoring its lock takes that host's access to the PE away.\n\n"
                     "Do you want Tarnwick to break the locks of other hosts and go on?",
                     m_lockHolder, m_lockHolder),
        MB_YESNO | MB_ICONQUESTION);
    options.BreakLocks = options.IgnoreLocks = answer == IDYES;
    return answer;
}

void CDiscovery::ReportUnsupportedSwitch(int32_t status)
{
    if (status != TW_ERR_NOT_SUPPORTED_FOR_PE)
        return;
    ShowMessage(
        StringPrintf("Discovery stopped at the PE with device ID %04Xh and vendor ID %04Xh: Tarnwick has "
                     "no support for this device, so its routing tables cannot be set up.",
                     m_lastDevice, m_lastVendor),
        MB_OK | MB_ICONERROR);
}

int32_t CDiscovery::RunDiscovery(bool log, const DiscoveryOptions& given, CNetworkModel& working,
                                 const CPEPrimitive* hostPE)
{
    // A local copy, because AskToBreakLocks changes the lock flags and the caller's options are
    // const.
    DiscoveryOptions options = given;
    Log(StringPrintf("Begin Discovery: Tarnwick %d.%d.%d Build %d %s.\n", TARNWICK_VERSION_MAJOR,
                     TARNWICK_VERSION_MINOR, TARNWICK_VERSION_PATCH, TARNWICK_VERSION_BUILD, ""));
    // When the walk doesn't enumerate, the host needs its ID beforehand; a failure here returns
    // with working's active map untouched.
    if (!options.Enumerate)
        if (const int32_t status = CheckHostDestID(options.UseLongDestIDs); status != 0)
            return status;
    m_workingModel = &working;
    // The template guides the walk only when it has both PEs and connections: three template PEs
    // without a connection still select the active map.
    m_previousIsActiveMap =
        working.TemplatePEs.GetCount() == 0 || working.TemplateConnections.GetCount() == 0;
    NetworkContainer previous;
    CNetworkConversion::ToContainer(
        m_previousIsActiveMap ? working.ActivePEs : working.TemplatePEs,
        m_previousIsActiveMap ? working.ActiveConnections : working.TemplateConnections, previous);
    NetworkContainer found;
    found.Allocate(kCapacity, kCapacity);
    int32_t status = Walk(log, options, previous.Network, found.Network);
    // The question comes up only after a failed walk that reported a holder, used locks and wasn't
    // already breaking them. It is asked once: after a No the first status stands, after a Yes the
    // second walk's status replaces it.
    const bool lockedByOther = status != 0 && m_lockHolder >= 0 && !options.NoLocks && !options.BreakLocks;
    if (lockedByOther && AskToBreakLocks(options) == IDYES)
    {
        // The routes are freed while found still lists the first walk's PEs; Allocate then
        // prepares it for the second walk.
        TWFM_FreePERoutes(found.PEs.data(), found.Network.ulNumPEs);
        found.Allocate(kCapacity, kCapacity);
        status = Walk(log, options, previous.Network, found.Network);
    }
    ReportUnsupportedSwitch(status);
    // PE 0 supplies the vendor and device IDs for the host, hence the test for at least one PE.
    // The walk's status plays no part here.
    if (found.Network.ulNumPEs > 0 && m_hal->IsProbeHost())
        m_hal->SetAcceptAll(found.PEs[0].wVendorID, found.PEs[0].wDeviceID, 0, kHostDevice, 0, true);
    InstallFound(found.Network, hostPE, working);
    return status;
}

// The working model's active map becomes what the walk found, each PE and connection with its
// drawing in the first view.
void CDiscovery::InstallFound(const RioNetwork& found, const CPEPrimitive* hostPE, CNetworkModel& working)
{
    CNetworkConversion::FromContainer(found, hostPE, working.ActivePEs, working.ActiveConnections);
    // Without a first view the map is still replaced and just goes undrawn.
    CMapView* view = working.Views.ElementAt(0);
    if (!view)
        return;
    view->Active.Nodes.RemoveAll();
    view->Active.Edges.RemoveAll();
    for (const auto& pe : working.ActivePEs)
        view->Active.Nodes.Add(std::make_unique<CDrawPE>(*pe));
    for (const auto& c : working.ActiveConnections)
    {
        auto edge = std::make_unique<CDrawPEConn>();
        edge->AssociatedPrimitive = c->GetID();
        view->Active.Edges.Add(std::move(edge));
    }
}

// The walk always breaks, ignores no locks on its own, sets the time-outs and marks PEs discovered;
// another host's lock is broken only when the person agrees (RunDiscovery asks).
int32_t CDiscovery::StandardDiscovery(bool log, DiscoveryOptions options, CNetworkModel& model,
                                      const CPEPrimitive* hostPE)
{
    options.SetResponseTimeout = options.SetLinkTimeout = options.SetDiscovered = true;
    // All work is done on the copy, so the early return below leaves the person's map as it was.
    CNetworkModel copy(model);
    const int32_t status = RunDiscovery(log, options, copy, hostPE);
    if (status != 0)
        return status;
    // The old map in model is the guide for placing the new PEs, so this must run before the
    // assignment replaces it.
    ArrangeNewMap(copy, model);
    model = copy;
    model.Modified = true;
    model.ShowingTemplate = false;
    model.SelectView(CMapView::kExpandedView);
    return 0;
}

// Lays PEs out on a grid five wide with steps of 100, starting at (100, 150). Odd rows add 10 to x
// and odd columns add 10 to y. Index 6 is column 1 of row 1, so x = 200 + 10 = 210 and y = 250 +
// 10 = 260.
void CDiscovery::GetInitialNodePosition(uint32_t index, int32_t& x, int32_t& y)
{
    x = int32_t((index % 5 + 1) * 100);
    y = int32_t((index / 5) * 100 + 150);
    if ((index / 5) % 2 == 1)
        x += 10;
    if ((index % 5) % 2 == 1)
        y += 10;
}
