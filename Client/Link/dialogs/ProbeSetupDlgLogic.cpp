/*
 * Turns six text entries and a wiring mode into a list of steps that program the switches and the
 * probe processor, and runs or undoes that list. EnableCapture parses the entries, checks the
 * connection and the probe, locates the switches, then has Steps build the list and Run carry it
 * out, rolling back on a failure. DisableCapture builds the same list again and calls only its
 * undo parts. The two are therefore tied together by m_values, m_runMode, m_runBlock, m_system,
 * m_probe and m_savedRoute, which must not change while a capture is enabled. SetContext has to
 * come first, since without it EnableCapture ends as not connected.
 */
#include "ProbeSetupDlgLogic.h"

#include "BusyScope.h"
#include "ByteOrder.h"
#include "ConnectionList.h"
#include "FrameworkTypes.h"
#include "NumberNotation.h"
#include "PEList.h"
#include "RioHal.h"
#include "SettingsStore.h"
#include "StatusCodes.h"
#include "StatusText.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

namespace
{
constexpr uint32_t kAddToMask = 1;
constexpr uint32_t kDeleteFromMask = 2;
constexpr uint32_t kDeleteAssociation = 2;
constexpr uint32_t kAssociate = 3;
constexpr uint16_t kMask0 = 0;
// The probe switch's ports as the steps use them: 2 leads to the probe processor, 4 takes the
// cable from the system, 6 is the outgoing cable of mode 2, and 0 is the port looped back in mode
// 3.
constexpr uint8_t kProbeProcessorPort = 2;
constexpr uint8_t kCapturePort = 4;
constexpr uint8_t kSecondCablePort = 6;
constexpr uint8_t kLoopbackPort = 0;
// Given as the output port of a route, in place of a real port, when responses are to be blocked.
constexpr uint8_t kDiscard = 0xFF;
constexpr uint32_t kHostDevice = 0xFFFFFFFF;
constexpr uint16_t kProbeAssemblyID = 1;
constexpr uint16_t kProbeAssemblyVendor = 0x6A;
constexpr int32_t kProbeSwitchPosition = 1;

// In Field order, because ReadEntries picks the message by the number of the failing field.
const char* const kInvalid[CProbeSetupDlgLogic::kFieldCount] = {
    "Invalid Data Source DestID.",  "Invalid Data Target DestID.", "Invalid System Switch NodeID.",
    "Invalid Source Ingress Port.", "Invalid Port To Probe.",      "Invalid Target Egress Port."};

const char* const kMaskProbePortSystem = "Unable to add multicast mask to Probe Port on System Switch.";
const char* const kMaskEgressSystem = "Unable to add multicast mask to Egress Port on System Switch.";
const char* const kMaskProbePortProbe = "Unable to add multicast mask to Probe Port on Probe Switch.";
const char* const kMaskEgressProbe = "Unable to add multicast mask to Egress Port on Probe Switch.";
const char* const kUnmaskProbePortSystem =
    "Warning: Unable to delete multicast mask to Probe Port on System Switch.";
const char* const kUnmaskEgressSystem =
    "Warning: Unable to delete multicast mask to Egress Port on System Switch.";
const char* const kUnmaskProbePortProbe =
    "Warning: Unable to delete multicast mask to Probe Port on Probe Switch.";
const char* const kUnmaskEgressProbe =
    "Warning: Unable to delete multicast mask to Egress Port on Probe Switch.";
const char* const kAssociation = "Unable to set multicast association for Data Target DestID.";
const char* const kRouteProbe = "Unable to add route to Probe Switch.";
const char* const kRouteSystem = "Unable to add route to System Switch.";
const char* const kSystemNotFound = "System Switch not found.  Please verify the entered node ID.";
const char* const kProbeNotFound = "Probe Switch not found (SNH).";

// Hands the status back unchanged, so that a caller can report and leave in one return statement.
int32_t Fail(int32_t status, const std::string& text)
{
    ShowMessage(text);
    return status;
}

// Decides the largest ID accepted, the size flag of the association and which part of the
// processor's word holds the multicast ID.
bool LargeIDs()
{
    return GetDefaultDestIDSize() == 16;
}
} // namespace

CProbeSetupDlgLogic::CProbeSetupDlgLogic(CRioHal& hal) : m_hal(hal) {}

// Only the pointers are kept. The flag is read through its pointer at each enable and disable, so
// a later loss of connection is noticed.
void CProbeSetupDlgLogic::SetContext(const CPEList* pes, const CConnectionList* conns, const bool* connected)
{
    m_pes = pes;
    m_conns = conns;
    m_connected = connected;
}

bool CProbeSetupDlgLogic::SetCaptureParams(uint32_t sourceID, uint32_t targetID, uint32_t nodeID,
                                           uint32_t ingressPort, uint32_t probePort, uint32_t egressPort,
                                           int32_t mode, bool blockResponses)
{
    // Tested before anything is stored, so a refused call leaves the entries, mode and block
    // setting as they were.
    if (mode < 1 || mode > 3)
        return false;
    const uint32_t values[kFieldCount] = {sourceID, targetID, nodeID, ingressPort, probePort, egressPort};
    // Ranges are not tested here but in ReadEntries: with 8-bit IDs a source of 0x123 is accepted
    // now and refused by EnableCapture.
    for (int i = 0; i < kFieldCount; ++i)
        m_texts[i] = FormatDwordText(16, values[i], 32, true);
    SetMode(mode);
    m_block = blockResponses;
    return true;
}

// A mode outside 1 to 3 is ignored and the old one stays. A capture already enabled is not
// affected, because it works from m_runMode.
void CProbeSetupDlgLogic::SetMode(int32_t mode)
{
    if (mode >= 1 && mode <= 3)
        m_mode = mode;
}

std::string CProbeSetupDlgLogic::ModeText(int32_t mode)
{
    static const char* const kWindow =
        "  The sniffed packets' memory addresses must fall within the probe processor's fixed memory window "
        "E000 0000 - EFFF FFFF.\n\nWith 'Block Response Packets' the performance monitors and other "
        "switch-specific maintenance reads may not work.";
    switch (mode)
    {
    case 1:
        return std::string("Mode 1: Single Cable, Multicast from System Switch\n\nConnect one cable from "
                           "Tarnwick Probe port 4 to the system.") +
               kWindow;
    case 2:
        return std::string(
                   "Mode 2: Two Cable, Multicast within Probe Switch\n\nConnect the target system to "
                   "Tarnwick Probe port 4 for incoming packets and Tarnwick Probe port 6 to the target "
                   "system for outgoing packets.  The route from source to target must be re-routed "
                   "through the probe switch.") +
               kWindow;
    default:
        return std::string(
                   "Mode 3: Single Cable, Multicast within Probe Switch\n\nConnect one cable from the "
                   "target system to Tarnwick Probe port 4 for both directions.") +
               kWindow;
    }
}

// The six entries in any notation; IDs must fit the program's ID size and ports a byte.
bool CProbeSetupDlgLogic::ReadEntries()
{
    // With 8-bit IDs 0xFF passes and 0x100 fails. The node ID has no limit here, as FindSwitches
    // compares it with the size of the map.
    const uint32_t idLimit = LargeIDs() ? 0xFFFF : 0xFF;
    const uint32_t limits[kFieldCount] = {idLimit, idLimit, 0xFFFFFFFF, 0xFF, 0xFF, 0xFF};
    // Must keep the order of Field, like limits and m_texts. Parsing writes straight into
    // m_values, so a failure at the third entry has already replaced the first two; EnableCapture
    // refuses to get this far while a capture is using them.
    uint32_t* out[kFieldCount] = {&m_values.sourceID,    &m_values.targetID,  &m_values.nodeID,
                                  &m_values.ingressPort, &m_values.probePort, &m_values.egressPort};
    // Cleared on each attempt, so that -1 after the call means every entry was good.
    m_failedField = -1;
    for (int i = 0; i < kFieldCount; ++i)
        if (!ParseDwordEntry(m_texts[i], out[i], false) || *out[i] > limits[i])
        {
            m_failedField = i;
            ShowMessage(kInvalid[i]);
            return false;
        }
    return true;
}

// A failed read passes on the HAL's own status, while an answer with another assembly ID or vendor
// gives TW_ERR_NOT_A_PROBE. Both identity values have to match.
int32_t CProbeSetupDlgLogic::CheckProbeHost()
{
    uint16_t id = 0, vendor = 0;
    const int32_t status = m_hal.GetAssemblyIdentity(0, kHostDevice, 0, id, vendor);
    if (status != 0)
        return Fail(status, StringPrintf("Unable to obtain assembly information from target system.\n'%s'",
                                         StatusCodeToText(status).c_str()));
    if (id != kProbeAssemblyID || vendor != kProbeAssemblyVendor)
        return Fail(TW_ERR_NOT_A_PROBE, "Tarnwick Probe not found.");
    return 0;
}

// Fills in the destination ID and hop count by which the connected host reaches the PE. It is
// false when the PE, the host or the connections are missing, or when there is no route. The PE is
// kept by pointer and read again for its vendor and device when the capture is undone, so it must
// live until then.
bool CProbeSetupDlgLogic::FindSwitch(const CPEPrimitive* pe, Switch& out) const
{
    const CPEPrimitive* host = m_pes ? m_pes->GetConnectedHost() : nullptr;
    if (!pe || !host || !m_conns)
        return false;
    out.pe = pe;
    return CRioHal::FindRouteToPE(*host, *pe, *m_pes, *m_conns, out.destID, out.hopCount, false) == 0;
}

// The system switch is node NodeID (shown from 1); the probe switch is the second PE of the map.
int32_t CProbeSetupDlgLogic::FindSwitches(bool needSystemSwitch)
{
    // Clears what an earlier capture left; in mode 2 the system switch stays empty, and none of
    // that mode's steps use it.
    m_system = {};
    m_probe = {};
    if (needSystemSwitch)
    {
        // Node 2 becomes position 1. The lower bound is tested before the subtraction, which would
        // wrap for node 0.
        const CPEPrimitive* pe =
            m_values.nodeID >= 1 && m_pes && m_values.nodeID <= uint32_t(m_pes->GetCount())
                ? m_pes->GetAt(int(m_values.nodeID - 1))
                : nullptr;
        if (!FindSwitch(pe, m_system))
            return Fail(TW_ERR_PROBE_CONFIG, kSystemNotFound);
    }
    // Needed in every mode, since each one programs at least one entry on the probe switch.
    if (!FindSwitch(m_pes ? m_pes->GetAt(kProbeSwitchPosition) : nullptr, m_probe))
        return Fail(TW_ERR_PROBE_CONFIG, kProbeNotFound);
    return 0;
}

// Used for mode 2 only, whose steps change nothing on the system's switches: the traffic must
// already pass through the probe switch, or there would be nothing to copy. Both directions are
// tested, the last argument of RoutePassesThrough choosing which.
int32_t CProbeSetupDlgLogic::CheckRouteThroughProbe()
{
    const CPEPrimitive* source = m_pes ? m_pes->FindByDestID(uint16_t(m_values.sourceID)) : nullptr;
    const CPEPrimitive* target = m_pes ? m_pes->FindByDestID(uint16_t(m_values.targetID)) : nullptr;
    const CPEPrimitive* probe = m_pes ? m_pes->GetAt(kProbeSwitchPosition) : nullptr;
    if (!source)
        return Fail(TW_ERR_PROBE_CONFIG, "Source PE not found.  Please verify the entered destination ID.");
    if (!target)
        return Fail(TW_ERR_PROBE_CONFIG, "Target PE not found.  Please verify the entered destination ID.");
    if (!probe || !m_conns)
        return Fail(TW_ERR_PROBE_CONFIG, "Tarnwick Probe Switch not found.");
    static const char* const kReroute = "The Tarnwick Probe switch must be in the route between the %s "
                                        "PEs.\n\nPlease close this dialog and use "
                                        "Tarnwick to create the appropriate route, then try again.";
    if (!m_conns->RoutePassesThrough(*m_pes, probe->GetID(), source->GetID(), target->GetID(), true))
        return Fail(TW_ERR_PROBE_CONFIG, StringPrintf(kReroute, "source and target"));
    if (!m_conns->RoutePassesThrough(*m_pes, probe->GetID(), source->GetID(), target->GetID(), false))
        return Fail(TW_ERR_PROBE_CONFIG, StringPrintf(kReroute, "target and source"));
    return 0;
}

// Adds one port to multicast mask 0 or removes it, depending on the operation. Every mode uses
// this same mask, on the system switch in mode 1 and on the probe switch in modes 2 and 3.
int32_t CProbeSetupDlgLogic::MaskOp(const Switch& on, uint32_t operation, uint8_t port)
{
    return m_hal.MulticastMaskOp(on.pe->VendorID, on.pe->DeviceID, 0, on.destID, uint8_t(on.hopCount),
                                 operation, kMask0, port, nullptr);
}

// Ties the target's destination ID, for packets arriving at the ingress port, to mask 0, or unties
// it. Setting and deleting must name the same ID and port, which holds because both take them from
// the values of the capture in force.
int32_t CProbeSetupDlgLogic::AssocOp(const Switch& on, uint32_t operation, uint8_t ingress)
{
    return m_hal.MulticastAssocOp(on.pe->VendorID, on.pe->DeviceID, 0, on.destID, uint8_t(on.hopCount),
                                  operation, LargeIDs() ? 1 : 0, 0, uint16_t(m_values.targetID), kMask0,
                                  ingress, nullptr);
}

// The table is the ingress port whose routing entry is written: table 4, target ID and port 2 send
// packets for the target that arrive at port 4 on to port 2.
int32_t CProbeSetupDlgLogic::SetRoute(const Switch& on, uint8_t table, uint16_t id, uint8_t port,
                                      uint32_t type, uint32_t special)
{
    return m_hal.RouteAddEntry(on.pe->VendorID, on.pe->DeviceID, 0, on.destID, uint8_t(on.hopCount), table,
                               id, port, type, special);
}

// The entry a step is about to change, kept so that the undo puts back exactly what was there.
int32_t CProbeSetupDlgLogic::SaveRoute(const Switch& on, uint8_t table, uint16_t id)
{
    // There is room for one entry only, so a second step that saved a route would overwrite the
    // first.
    return m_hal.RouteGetEntry(on.pe->VendorID, on.pe->DeviceID, 0, on.destID, uint8_t(on.hopCount), table,
                               id, m_savedRoute.port, m_savedRoute.type, m_savedRoute.special);
}

// The probe processor takes in packets for its multicast ID: the word is big-endian in the probe's memory.
int32_t CProbeSetupDlgLogic::SetProcessorMulticastID()
{
    uint8_t word[4] = {};
    if (const int32_t status = m_hal.MemoryRead(0, kMulticastIdAddress, 1, 4, word))
        return Fail(status, "Unable to read probe processor multicast DestID (SNH).");
    uint32_t value = LoadBe32(word);
    // Only the ID is replaced. If the word is 0x11223344, the 8-bit target 0x05 gives 0x11053344
    // and the 16-bit target 0x1234 gives 0x11221234.
    value = LargeIDs() ? (value & 0xFFFF0000) | (m_values.targetID & 0xFFFF)
                       : (value & 0xFF00FFFF) | ((m_values.targetID & 0xFF) << 16);
    StoreBe32(word, value);
    if (const int32_t status = m_hal.MemoryWrite(0, kMulticastIdAddress, 1, 4, word))
        return Fail(status, "Unable to write probe processor multicast DestID (SNH).");
    return 0;
}

// Serves as both the run and the undo of its step. It shows its own messages, with a warning
// prefix when switching off, so the step itself carries no failure text.
int32_t CProbeSetupDlgLogic::SetLoopback(bool on)
{
    const std::string prefix = on ? "" : "Warning: ";
    uint32_t value = 0;
    const Switch& p = m_probe;
    if (const int32_t status =
            m_hal.MaintRead(0, p.destID, uint8_t(p.hopCount), kLoopbackRegister, &value, 1, 4, 0))
        return Fail(status, prefix + "Unable to read loopback register on Probe Switch. (SNH).");
    // The other bits must survive: this is also the control register of port 0, which holds that
    // port's lane order bits.
    value = on ? value | kLoopbackBit : value & ~kLoopbackBit;
    if (const int32_t status =
            m_hal.MaintWrite(0, p.destID, uint8_t(p.hopCount), kLoopbackRegister, &value, 1, 4, 0))
        return Fail(status, prefix + "Unable to write loopback register on Probe Switch. (SNH).");
    return 0;
}

// Shows the text only on failure and passes the status through, so that Undo can go on and still
// report it.
int32_t CProbeSetupDlgLogic::Warn(int32_t status, const std::string& text)
{
    if (status != 0)
        ShowMessage(text);
    return status;
}

// Adds one step for each port and then one for the association. The lists ports, failures and
// warnings run in parallel, so each port needs an entry in all three.
void CProbeSetupDlgLogic::AddMulticastSteps(std::vector<Step>& steps, const Switch& on,
                                            const std::vector<uint8_t>& ports, uint8_t ingress,
                                            const std::vector<std::string>& failures,
                                            const std::vector<std::string>& warnings,
                                            const std::string& assocFailure, const std::string& assocWarning)
{
    // The switch is captured by reference and must be m_system or m_probe, which outlive the
    // steps. The port and the texts are copied, because the callers pass temporary lists.
    for (size_t i = 0; i < ports.size(); ++i)
        steps.push_back({[this, &on, port = ports[i]] { return MaskOp(on, kAddToMask, port); }, failures[i],
                         [this, &on, port = ports[i], warning = warnings[i]]
                         { return Warn(MaskOp(on, kDeleteFromMask, port), warning); }});
    // Comes after the ports, so the mask is complete by the time packets for the target are tied
    // to it.
    steps.push_back({[this, &on, ingress] { return AssocOp(on, kAssociate, ingress); }, assocFailure,
                     [this, &on, ingress, assocWarning]
                     { return Warn(AssocOp(on, kDeleteAssociation, ingress), assocWarning); }});
}

// The steps of the mode in force, in the order they run; undoing runs the same order.
std::vector<CProbeSetupDlgLogic::Step> CProbeSetupDlgLogic::Steps()
{
    std::vector<Step> steps;
    // Chosen by the mode frozen at enabling, not by m_mode, so that disabling builds the list that
    // was run even if the user has since picked another mode.
    switch (m_runMode)
    {
    case 1:
        AddSystemMulticastSteps(steps);
        break;
    case 2:
        // Packets for the target come in at port 4 and leave both at port 2 for the processor and
        // at port 6 towards the target.
        AddMulticastSteps(steps, m_probe, {kProbeProcessorPort, kSecondCablePort}, kCapturePort,
                          {kMaskProbePortProbe, kMaskEgressProbe},
                          {kUnmaskProbePortProbe, kUnmaskEgressProbe}, kAssociation,
                          "Warning: Unable to delete multicast association on Probe Switch.");
        break;
    default:
        AddLoopbackSteps(steps);
        break;
    }
    // Modes 1 and 2 can keep the responses to the source away from the probe processor.
    if (m_runBlock && (m_runMode == 1 || m_runMode == 2))
        steps.push_back(
            {[this, target = uint16_t(m_values.sourceID)]
             { return SetRoute(m_probe, kProbeProcessorPort, target, kDiscard, eTWFM_RouteTypePort, 0); },
             kRouteProbe,
             {}});
    // Common to all modes. The failure text is empty because SetProcessorMulticastID reports its
    // own errors, and with no undo the ID stays in the processor after disabling.
    steps.push_back({[this] { return SetProcessorMulticastID(); }, "", {}});
    return steps;
}

// Mode 1: the system switch multicasts the traffic to the probe, whose switch hands it to the processor.
void CProbeSetupDlgLogic::AddSystemMulticastSteps(std::vector<Step>& steps)
{
    const Values& v = m_values;
    const uint16_t target = uint16_t(v.targetID);
    // The egress port is in the mask beside the probe port so that the target goes on receiving
    // its packets while the probe gets a copy.
    AddMulticastSteps(steps, m_system, {uint8_t(v.probePort), uint8_t(v.egressPort)}, uint8_t(v.ingressPort),
                      {kMaskProbePortSystem, kMaskEgressSystem},
                      {kUnmaskProbePortSystem, kUnmaskEgressSystem}, kAssociation,
                      "Warning: Unable to delete multicast association on System Switch.");
    // Copies reach the probe switch still addressed to the target, so port 4 needs a route that
    // takes that ID to the processor. The route is left in place on disabling.
    steps.push_back(
        {[this, target]
         { return SetRoute(m_probe, kCapturePort, target, kProbeProcessorPort, eTWFM_RouteTypePort, 0); },
         kRouteProbe,
         {}});
}

// Mode 3: the system switch routes the traffic out to the probe, whose switch multicasts it to the
// processor and loops it back to the system.
void CProbeSetupDlgLogic::AddLoopbackSteps(std::vector<Step>& steps)
{
    const Values& v = m_values;
    const uint16_t target = uint16_t(v.targetID);
    steps.push_back({[this, target, in = uint8_t(v.ingressPort), out = uint8_t(v.probePort)]
                     {
                         // Nothing is written when the old entry cannot be read.
                         const int32_t status = SaveRoute(m_system, in, target);
                         // The new route is written only after SaveRoute returned 0; either
                         // failure is reported with the step's one text.
                         return status ? status : SetRoute(m_system, in, target, out, eTWFM_RouteTypePort, 0);
                     },
                     kRouteSystem,
                     [this, target, in = uint8_t(v.ingressPort)]
                     {
                         // The saved route is read from the member when the undo runs, not
                         // captured when the list is built. At that time it has not been read yet,
                         // and DisableCapture works with a newly built list.
                         return Warn(SetRoute(m_system, in, target, m_savedRoute.port, m_savedRoute.type,
                                              m_savedRoute.special),
                                     "Warning: Unable to add route to System Switch.");
                     }});
    // Port 0 is in the mask for the loopback, and shares its messages with the processor's port.
    AddMulticastSteps(steps, m_probe, {kProbeProcessorPort, kLoopbackPort, kSecondCablePort}, kCapturePort,
                      {kMaskProbePortProbe, kMaskProbePortProbe, kMaskEgressProbe},
                      {kUnmaskProbePortProbe, kUnmaskProbePortProbe, kUnmaskEgressProbe}, kAssociation,
                      "Warning: Unable to delete multicast association for Data Target DestID.");
    // The loopback is on before the next step routes the returning packets.
    steps.push_back({[this] { return SetLoopback(true); }, "", [this] { return SetLoopback(false); }});
    // Looped packets come back into the system switch at the probe port, so that port's table
    // needs its own route. With ingress 1, probe port 3 and egress 5, table 1 sends the target's
    // packets to port 3 and table 3 sends them on to port 5.
    steps.push_back({[this, target, in = uint8_t(v.probePort), out = uint8_t(v.egressPort)]
                     { return SetRoute(m_system, in, target, out, eTWFM_RouteTypePort, 0); },
                     kRouteSystem,
                     {}});
}

// Undoes the first done steps, skipping those without an undo. A failure does not stop the rest;
// the last failing status is returned, or 0. In mode 3 this order restores the system switch's
// ingress route before the masks are taken down.
int32_t CProbeSetupDlgLogic::Undo(std::vector<Step>& steps, size_t done)
{
    int32_t result = 0;
    for (size_t i = 0; i < done && i < steps.size(); ++i)
        if (steps[i].undo)
            if (const int32_t status = steps[i].undo())
                result = status;
    return result;
}

// Stops at the first failing step and undoes those before it, but not the failing step itself. If
// the association fails in mode 1, it is step 2, so steps 0 and 1 are undone and both ports leave
// the mask. The status returned is that of the failure, not of the undo.
int32_t CProbeSetupDlgLogic::Run(std::vector<Step>& steps)
{
    for (size_t i = 0; i < steps.size(); ++i)
        if (const int32_t status = steps[i].run())
        {
            Undo(steps, i);
            if (!steps[i].failure.empty())
                ShowMessage(steps[i].failure);
            return status;
        }
    return 0;
}

int32_t CProbeSetupDlgLogic::EnableCapture()
{
    // Comes before ReadEntries, which would overwrite the values that DisableCapture needs.
    if (m_enabled)
        return TW_ERR_ALREADY_RUNNING;
    const CBusyScope busy;
    if (!ReadEntries())
        return TW_ERR_INVALID_PARAMETER;
    if (!m_connected || !*m_connected)
        return Fail(TW_ERR_NOT_CONNECTED, "Tarnwick is not connected to the target system.");
    if (const int32_t status = CheckProbeHost())
        return status;
    // Frozen here so that later changes in the dialog apply to the next capture only.
    m_runMode = m_mode;
    m_runBlock = m_block;
    if (m_runMode == 2)
    {
        if (const int32_t status = CheckRouteThroughProbe())
            return status;
    }
    if (const int32_t status = FindSwitches(m_runMode != 2))
        return status;
    if (m_runMode == 1)
    {
        uint32_t supported = 0;
        // Asked in mode 1 only, the one mode in which the system switch does the multicasting.
        const int32_t status = m_hal.GetMulticastCaps(m_system.pe->VendorID, m_system.pe->DeviceID, 0,
                                                      m_system.destID, uint8_t(m_system.hopCount), &supported,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (status != 0 || !supported)
            return Fail(TW_ERR_PROBE_CONFIG, "The specified System Switch does not support multicast.");
    }
    std::vector<Step> steps = Steps();
    const int32_t status = Run(steps);
    // Set only when every step succeeded; after a failure Run has already rolled back.
    m_enabled = status == 0;
    Changed();
    return status;
}

int32_t CProbeSetupDlgLogic::DisableCapture()
{
    if (!m_enabled)
        return TW_ERR_NOT_RUNNING;
    const CBusyScope busy;
    // Leaves m_enabled true, so that disabling can be tried again once the connection is back.
    if (!m_connected || !*m_connected)
        return Fail(TW_ERR_NOT_CONNECTED, "Tarnwick is no longer connected to the target system.");
    std::vector<Step> steps = Steps();
    const int32_t status = Undo(steps, steps.size());
    // Cleared even when an undo failed: the user has seen the warnings, and the status still tells
    // the caller.
    m_enabled = false;
    Changed();
    return status;
}

void CProbeSetupDlgLogic::Changed()
{
    // The callback is optional. It is called after the steps have run, whether they succeeded or
    // not, but not when an earlier check turns the request down.
    if (m_changed)
        m_changed();
}
