// IDT CPS switches: what Gen1 and Gen2 share, the Gen1 functions and the records of both generations.
#include "CpsHal.h"
#include "CpsRegisters.h"
#include "FamilyCommon.h"
#include "FrameworkDebug.h"
#include "HalDispatchCommon.h"
#include "HalFamilies.h"
#include "IdtCpsGen2.h"
#include "LaneSpeedCodes.h"
#include "PortControlFields.h"

#include <vector>

using namespace hal_detail;

namespace
{
constexpr uint32_t kPortTypeSerial = 1;

// Uses the default extended features pointer instead of asking the device, which gives 15Ch + 20h
// * port: port 3 is at 1BCh.
uint32_t PortControlOffset(uint8_t ucPort)
{
    return RioReg::EfPortRegister(RioReg::DefaultExtFeaturesPointer, RioReg::EfPortControl, ucPort);
}

// The current width and lane of an initialised width field (29:27).
void DecodeInitWidth(uint32_t field, uint8_t* pucWidth, uint8_t* pucLane)
{
    // Indexed by the field: 0 is one lane on lane 0, 1 is one lane on lane 2, 2 is four lanes from
    // lane 0. Larger values give FFh for both; CpsDecodePortWidth then replaces that for value 3
    // on Gen2.
    static constexpr uint8_t kWidth[] = {1, 1, 4};
    static constexpr uint8_t kLane[] = {0, 2, 0};
    Put(pucWidth, field < 3 ? kWidth[field] : uint8_t{0xFF});
    Put(pucLane, field < 3 ? kLane[field] : uint8_t{0xFF});
}

// The ports each Gen1 quad serves: a quad with FourPorts set four, otherwise one, numbered in quad order.
int32_t Gen1QuadOfPort(const uint32_t* pulQuads, uint8_t ucPort, uint32_t* pulQuad)
{
    // The last quads may name more ports than the switch has; those ports do not exist.
    if (ucPort >= CpsReg::Gen1MaxPorts)
        return TWFM_ERR_INVALID_PARAMETER;
    // First port number of the quad under test. With quad 0 set to four ports and quad 1 to one,
    // quad 0 holds ports 0 to 3, quad 1 holds port 4 and quad 2 starts at port 5.
    uint32_t next = 0;
    for (uint32_t q = 0; q < CpsReg::Gen1NumQuads && next < CpsReg::Gen1MaxPorts; ++q)
    {
        const uint32_t ports = (pulQuads[q] & CpsReg::Gen1QuadFourPorts) ? 4 : 1;
        if (ucPort < next + ports)
        {
            *pulQuad = q;
            return 0;
        }
        // A port's quad depends on the FourPorts bits of the quads before it, so changing that bit
        // in one quad renumbers the ports behind it.
        next += ports;
    }
    // Reached when the ten quads add up to too few ports: with FourPorts clear in all of them only
    // ports 0 to 9 exist, and port 10 is refused.
    return TWFM_ERR_INVALID_PARAMETER;
}

// Fetches the ten quad registers, 1000h apart, in one call. The caller's array must hold
// Gen1NumQuads words.
int32_t ReadGen1Quads(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t* pulQuads)
{
    return MaintRead(ucLocalPort, ulDestID, ucHopCount, CpsReg::Gen1QuadBase, pulQuads, CpsReg::Gen1NumQuads,
                     4, CpsReg::Gen1QuadStride);
}

// A four-port quad may change speed only while its other ports are untrained.
int32_t Gen1QuadPeersUntrained(TWFM_PE_ADDRESS_PARAMS, const uint32_t* pulQuads, uint32_t ulQuad,
                               uint8_t ucPort)
{
    // First port of the quad, found by the same counting as in Gen1QuadOfPort; the two must stay
    // in step. The loop below assumes four ports, so this may be called only for a quad with
    // FourPorts set.
    uint32_t first = 0;
    for (uint32_t q = 0; q < ulQuad; ++q)
        first += (pulQuads[q] & CpsReg::Gen1QuadFourPorts) ? 4 : 1;
    for (uint32_t p = first; p < first + 4; ++p)
    {
        uint32_t trained = 0;
        // The port being changed may itself be trained; only its neighbours block the change.
        if (p == ucPort)
            continue;
        const int32_t lStatus = IsPortTrained(TWFM_PE_ADDRESS_ARGS, static_cast<uint8_t>(p), &trained);
        // A neighbour whose state can't be read stops the change, since it might be carrying
        // traffic.
        if (lStatus != 0)
            return lStatus;
        if (trained)
            return TWFM_ERR_NOT_SUPPORTED;
    }
    return 0;
}

// The speed belongs to the quad, so in a four-port quad this changes four ports at once. The
// checks come first and the single write last, so a refused or failed check leaves the switch
// unchanged.
int32_t Gen1SetPortSpeedMHz(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulMHz)
{
    // An unknown speed is refused before any register is read.
    const uint32_t code = LaneSpeedCodeOf(ulMHz);
    if (code == kLaneSpeedCodeNone)
        return TWFM_ERR_INVALID_PARAMETER;
    uint32_t quads[CpsReg::Gen1NumQuads] = {};
    uint32_t quad = 0;
    int32_t lStatus = ReadGen1Quads(ucLocalPort, ulDestID, ucHopCount, quads);
    if (lStatus == 0)
        lStatus = Gen1QuadOfPort(quads, ucPort, &quad);
    // A quad that serves one port has no neighbours to disturb and skips this check.
    if (lStatus == 0 && (quads[quad] & CpsReg::Gen1QuadFourPorts))
        lStatus = Gen1QuadPeersUntrained(TWFM_PE_ADDRESS_ARGS, quads, quad, ucPort);
    if (lStatus != 0)
        return lStatus;
    // Bits 6, 1 and 0 are replaced and the rest kept, above all FourPorts (20h), on which the port
    // numbering rests. A quad at 22h (four ports, 3125 MHz) set to 2500 MHz becomes 21h.
    const uint32_t value = (quads[quad] & ~CpsReg::Gen1QuadSpeedClear) | code;
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, CpsReg::Gen1QuadBase + CpsReg::Gen1QuadStride * quad,
                    value);
}

// Encodes first, so a route type without an encoding is refused before the table selection in the
// switch is touched.
int32_t Gen1RouteAddEntry(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t ucPort,
                          uint32_t ulRouteType, uint32_t ulSpecialType)
{
    uint32_t value = 0;
    if (!CpsGen1EncodeEntry(ulRouteType, ucPort, ulSpecialType, &value))
        return TWFM_ERR_DRIVER_PARAMETER;
    DebugPrintf(TWFM_DEBUG_FAMILY, "Add IDTGen1 Type %d Route:  %04x -> %02x\n",
                static_cast<int>(ulRouteType), static_cast<unsigned>(wRoutedID),
                static_cast<unsigned>(value));
    return CpsWriteRouteEntry(TWFM_PE_ADDRESS_ARGS, ucTable, wRoutedID, value);
}

// Serves the records of both generations. A Gen2 next-level word survives a read and a later write
// although the Gen1 decoder is used: DDh becomes special type 3 with port 1Dh, and the encoder
// turns that back into 1Dh + C0h = DDh.
int32_t CpsGetRoutingTable(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t* pulCount,
                           RouteEntry** ppEntries)
{
    (void)wVendorID;
    (void)wDeviceID;
    if (!pulCount || !ppEntries)
        return TWFM_ERR_INVALID_PARAMETER;
    DebugPrintf(TWFM_DEBUG_FAMILY, "Loading IDTGen1 routing table\n");
    // Sized for a whole table, as MoveTableWords moves 512 words regardless of how many are in
    // use.
    std::vector<uint32_t> words(CpsReg::TableEntries);
    const int32_t lStatus =
        CpsReadTableWords(ucLocalPort, ulDestID, ucHopCount, CpsTableBase(ucTable), words.data());
    // Nothing is decoded after a failed read, so a partly filled table is not handed to the
    // caller.
    return lStatus != 0 ? lStatus : CpsTableToEntries(words.data(), CpsGen1DecodeEntry, pulCount, ppEntries);
}

int32_t Gen1PutRoutingTable(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t ulCount,
                            const RouteEntry* pEntries)
{
    return CpsPutRoutingTable(TWFM_PE_ADDRESS_ARGS, ucTable, ulCount, pEntries, CpsGen1EncodeEntry);
}

// Each pair is a field's top bit and its width: {31, 2} is bits 31:30, {29, 3} is 29:27 and {26,
// 3} is 26:24, matching the Ctl shifts in CpsRegisters.h.
constexpr PortControlField kGen1ControlFields[] = {{31, 2}, {29, 3}, {26, 3}, {23, 1}, {22, 1},
                                                   {21, 1}, {20, 1}, {19, 1}, {17, 7}};

// Device IDs of this generation differ in ulIdentity only; the functions are the same for each.
constexpr HalInterface Gen1Record(uint16_t wDeviceID)
{
    HalInterface r{};
    r.ulIdentity = TWFM_IDENTITY(wDeviceID, CpsReg::Vendor);
    r.HalGetPortWidth = CpsGen1GetPortWidth;
    r.HalGetPortControl = CpsGen1GetPortControl;
    r.HalGetPortSpeedMHz = CpsGen1GetPortSpeedMHz;
    r.HalSetPortSpeedMHz = Gen1SetPortSpeedMHz;
    r.HalEnablePort = CpsEnablePort;
    r.HalIsPerPortRouting = ReportConstant;
    r.HalGetMulticastCaps = CpsGetMulticastCaps;
    r.HalRouteAddEntry = Gen1RouteAddEntry;
    r.HalRouteGetEntry = CpsGen1RouteGetEntry;
    r.HalGetRoutingTable = CpsGetRoutingTable;
    r.HalDiscoveryPreInit = CpsWriteDomain;
    r.HalPutRoutingTable = Gen1PutRoutingTable;
    return r;
}

// Differs from Gen1Record in the wider route entries, the speed setters, a discovery step that
// also sets the default port, and a link request of its own.
constexpr HalInterface Gen2Record(uint16_t wDeviceID)
{
    const bool b1616 = CpsReg::Is1616(wDeviceID);
    HalInterface r{};
    r.ulIdentity = TWFM_IDENTITY(wDeviceID, CpsReg::Vendor);
    r.HalGetPortWidth = CpsGen2GetPortWidth;
    r.HalGetPortControl = CpsGen2GetPortControl;
    r.HalGetPortSpeedMHz = CpsGen2GetPortSpeedMHz;
    // The two setters run the same steps, but each refuses device IDs outside its own group, so a
    // wrong choice here would make every speed change on that device fail.
    r.HalSetPortSpeedMHz = b1616 ? Cps1616SetPortSpeedMHz : CpsGen2SetPortSpeedMHz;
    r.HalEnablePort = CpsEnablePort;
    r.HalIsPerPortRouting = ReportConstant;
    r.HalGetMulticastCaps = CpsGetMulticastCaps;
    r.HalRouteAddEntry = CpsGen2RouteAddEntry;
    r.HalRouteGetEntry = CpsGen2RouteGetEntry;
    r.HalGetRoutingTable = CpsGetRoutingTable;
    r.HalDiscoveryPreInit = CpsGen2DiscoveryPreInit;
    r.HalPutRoutingTable = CpsGen2PutRoutingTable;
    r.HalSendLinkMaintRequest = CpsGen2SendLinkMaintRequest;
    return r;
}

// The Gen1 IDs are consecutive, 035Ah to 035Fh, hence First + 1 to First + 4 between the two named
// ends. A new device needs a row here to be registered by IDTCPSHalInit.
const HalInterface kCpsRecords[] = {
    Gen1Record(CpsReg::DevGen1First),     Gen1Record(CpsReg::DevGen1First + 1),
    Gen1Record(CpsReg::DevGen1First + 2), Gen1Record(CpsReg::DevGen1First + 3),
    Gen1Record(CpsReg::DevGen1First + 4), Gen1Record(CpsReg::DevGen1Last),
    Gen2Record(CpsReg::DevCps1848),       Gen2Record(CpsReg::DevCps1432),
    Gen2Record(CpsReg::Dev0377),          Gen2Record(CpsReg::DevSps1616),
    Gen2Record(CpsReg::DevCps1616),
};
} // namespace

// Common body of both generations' width functions; bGen2 only changes how the register is
// decoded. The outputs are written after a successful read and left alone otherwise.
int32_t CpsReadPortWidth(TWFM_PE_ADDRESS_PARAMS, bool bGen2, uint8_t ucPort, uint8_t* pucCurrentWidth,
                         uint8_t* pucCurrentLane, uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth,
                         uint32_t* pulPoweredDown, uint32_t* pulPortType)
{
    (void)wVendorID;
    (void)wDeviceID;
    uint32_t control = 0;
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, PortControlOffset(ucPort), &control);
    if (lStatus != 0)
        return lStatus;
    CpsDecodePortWidth(control, bGen2, pucCurrentWidth, pucCurrentLane, pucInitialWidth, pucOverrideWidth);
    // These two are fixed answers, not read from the switch: the port is reported as powered up
    // and serial.
    Put(pulPoweredDown, 0u);
    Put(pulPortType, kPortTypeSerial);
    return 0;
}

int32_t CpsGen1GetPortWidth(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint8_t* pucCurrentWidth,
                            uint8_t* pucCurrentLane, uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth,
                            uint32_t* pulPoweredDown, uint32_t* pulPortType)
{
    return CpsReadPortWidth(TWFM_PE_ADDRESS_ARGS, false, ucPort, pucCurrentWidth, pucCurrentLane,
                            pucInitialWidth, pucOverrideWidth, pulPoweredDown, pulPortType);
}

// Works on a register value alone, with no access to the switch. FFh stands for a width or lane
// the fields do not give. Gen1 example: 50000000h has port width 1 and initialised width 2, so the
// current width is 4 from lane 0, the initial width is 4 and the override is FFh.
void CpsDecodePortWidth(uint32_t ulControl, bool bGen2, uint8_t* pucCurrentWidth, uint8_t* pucCurrentLane,
                        uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth)
{
    const uint32_t init = (ulControl >> CpsReg::CtlInitWidthShift) & 7;
    const uint32_t width = (ulControl >> CpsReg::CtlPortWidthShift) & 3;
    const uint32_t override = (ulControl >> CpsReg::CtlOverrideShift) & 7;
    DecodeInitWidth(init, pucCurrentWidth, pucCurrentLane);
    // Value 3 means two lanes on Gen2 only. DecodeInitWidth has already stored FFh for it, so this
    // must come after that call.
    if (bGen2 && init == 3)
    {
        Put(pucCurrentWidth, uint8_t{2});
        Put(pucCurrentLane, uint8_t{0});
    }
    // The port width field is decoded for Gen1 only: 0 is one lane, 1 is four lanes. Gen2 callers
    // get FFh.
    if (bGen2)
        Put(pucInitialWidth, uint8_t{0xFF});
    else
        Put(pucInitialWidth, width == 0 ? uint8_t{1} : width == 1 ? uint8_t{4} : uint8_t{0xFF});
    // Override 2 and 3 both force a single lane, in either generation. Gen2 adds 5 for two lanes
    // and 6 or 7 for four; other values, 0 included, stay FFh.
    uint8_t ovr = (override == 2 || override == 3) ? 1 : 0xFF;
    if (bGen2 && override == 5)
        ovr = 2;
    if (bGen2 && (override == 6 || override == 7))
        ovr = 4;
    Put(pucOverrideWidth, ovr);
}

// Also used by the 70K2000 record. On a failed read the caller's outputs are not written.
int32_t CpsGen1RouteGetEntry(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t* pucPort,
                             uint32_t* pulRouteType, uint32_t* pulSpecialType)
{
    uint32_t value = 0;
    const int32_t lStatus = CpsReadRouteEntry(TWFM_PE_ADDRESS_ARGS, ucTable, wRoutedID, &value);
    if (lStatus == 0)
        CpsGen1DecodeEntry(value, pucPort, pulRouteType, pulSpecialType);
    return lStatus;
}

// Reports the speed of the quad that serves the port, so ports of a four-port quad give the same
// answer. *pulMHz is written on success only.
int32_t CpsGen1GetPortSpeedMHz(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulMHz)
{
    (void)wVendorID;
    (void)wDeviceID;
    uint32_t quads[CpsReg::Gen1NumQuads] = {};
    uint32_t quad = 0;
    int32_t lStatus = ReadGen1Quads(ucLocalPort, ulDestID, ucHopCount, quads);
    if (lStatus == 0)
        lStatus = Gen1QuadOfPort(quads, ucPort, &quad);
    if (lStatus == 0)
        *pulMHz = LaneSpeedCodeMHz(quads[quad]);
    return lStatus;
}

int32_t CpsGen1GetPortControl(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulFieldMask,
                              RioPortControl* pFields)
{
    return ReadPortControlFields(TWFM_PE_ADDRESS_ARGS, ucPort, kGen1ControlFields, pulFieldMask, pFields);
}

// Only switches on: a zero ulInput or ulOutput leaves that enable bit as it is and does not clear
// it. The register is read first so its other fields survive the write.
int32_t CpsEnablePort(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulInput, uint32_t ulOutput)
{
    (void)wVendorID;
    (void)wDeviceID;
    uint32_t control = 0;
    int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, PortControlOffset(ucPort), &control);
    if (lStatus != 0)
        return lStatus;
    if (ulInput)
        control |= CpsReg::CtlInputEnable;
    if (ulOutput)
        control |= CpsReg::CtlOutputEnable;
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, PortControlOffset(ucPort), control);
}

int32_t CpsGetMulticastCaps(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulSupported, uint32_t* pulSimpleAssoc,
                            uint32_t* pulBlockAssoc, uint32_t* pulPerPortAssoc, uint32_t* pulMaxAssocPerMask,
                            uint32_t* pulMaxMasks, uint32_t* pulNeedsRoutes)
{
    // The one output that must be given, because it is dereferenced directly below.
    if (!pulSupported)
        return TWFM_ERR_INVALID_PARAMETER;
    uint32_t features = 0;
    uint32_t support = 0;
    uint32_t info = 0;
    int32_t lStatus = GetFeatures(TWFM_PE_ADDRESS_ARGS, &features);
    if (lStatus != 0)
        return lStatus;
    *pulSupported = (features & RioReg::FeatMulticast) ? 1 : 0;
    // Set before the support test, so it is reported even for a switch without multicast.
    Put(pulNeedsRoutes, 1u);
    if (!*pulSupported)
    {
        DebugPrintf(TWFM_DEBUG_FAMILY, "PE does not support multicast\n");
        // Success, but the association outputs have not been written; callers must look at
        // *pulSupported before using them.
        return 0;
    }
    // Both registers are read before the first association output is written, so a failure here
    // leaves those outputs untouched.
    if ((lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::SwitchMulticastSupport, &support)) !=
            0 ||
        (lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::SwitchMulticastInformation, &info)) !=
            0)
        return lStatus;
    Put(pulSimpleAssoc, (support & RioReg::McastSupportSimpleAssoc) ? 1u : 0u);
    Put(pulBlockAssoc, (info & RioReg::McastInfoBlockAssoc) ? 1u : 0u);
    Put(pulPerPortAssoc, (info & RioReg::McastInfoPerPortAssoc) ? 1u : 0u);
    // Bits 29:16 hold the destinations per mask and bits 15:0 the number of masks; the mask 3FFFh
    // keeps bits 31:30 out. 00100028h gives 16 destinations and 40 masks.
    Put(pulMaxAssocPerMask, (info >> 16) & 0x3FFF);
    Put(pulMaxMasks, info & 0xFFFF);
    if (!(support & RioReg::McastSupportSimpleAssoc))
        DebugPrintf(TWFM_DEBUG_FAMILY, "PE does not support simple association model\n");
    if (!(info & RioReg::McastInfoBlockAssoc))
        DebugPrintf(TWFM_DEBUG_FAMILY, "PE does not support block associations\n");
    if (!(info & RioReg::McastInfoPerPortAssoc))
        DebugPrintf(TWFM_DEBUG_FAMILY, "PE does not support per-port associations\n");
    return 0;
}

// Runs as the discovery step of Gen1 and the 70K2000, and as the first half of the Gen2 one, ahead
// of the walk that depends on it.
int32_t CpsWriteDomain(TWFM_PE_ADDRESS_PARAMS)
{
    (void)wVendorID;
    (void)wDeviceID;
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, CpsReg::RouteDomain, 0);
}

// Turns a route into a table word and is the counterpart of CpsGen1DecodeEntry. Returns false,
// with *pulValue unwritten, for a type it doesn't know.
bool CpsGen1EncodeEntry(uint32_t ulType, uint8_t ucPort, uint32_t ulSpecialType, uint32_t* pulValue)
{
    switch (ulType)
    {
    case eTWFM_RouteTypeUnrouted:
        *pulValue = CpsReg::EntryDiscard;
        return true;
    case eTWFM_RouteTypeDefault:
        *pulValue = CpsReg::EntryDefault;
        return true;
    // Stored as given: the port has to fit in bits 5:0, since bits 7:6 tell the decoder the class.
    case eTWFM_RouteTypePort:
        *pulValue = ucPort;
        return true;
    // ucPort carries the multicast mask number here, so mask 5 becomes 45h.
    case eTWFM_RouteTypeMCast:
        *pulValue = ucPort | CpsReg::EntryMcastFirst;
        return true;
    // The class goes in bits 7:6 above the port bits: class 3 with port 1Dh gives DDh.
    case eTWFM_RouteTypeSpecial:
        *pulValue = ucPort | ((ulSpecialType & 3) << CpsReg::EntryGen1ClassShift);
        return true;
    default:
        return false;
    }
}

// Splits a word into class (bits 7:6) and port (bits 5:0): 45h is multicast with number 5, 05h is
// port 5.
void CpsGen1DecodeEntry(uint32_t ulValue, uint8_t* pucPort, uint32_t* pulType, uint32_t* pulSpecialType)
{
    const uint32_t kind = (ulValue >> CpsReg::EntryGen1ClassShift) & 3;
    uint32_t type = kind == 0   ? eTWFM_RouteTypePort
                    : kind == 1 ? eTWFM_RouteTypeMCast
                                : eTWFM_RouteTypeSpecial;
    // DEh and DFh both have class 3 and would pass for special routes, so these two tests must
    // follow the class decoding and override it.
    if (ulValue == CpsReg::EntryDiscard)
        type = eTWFM_RouteTypeUnrouted;
    if (ulValue == CpsReg::EntryDefault)
        type = eTWFM_RouteTypeDefault;
    Put(pucPort, static_cast<uint8_t>(ulValue & CpsReg::EntryGen1PortBits));
    Put(pulType, type);
    // Only a special route reports its class, 2 or 3; other types give 0.
    Put(pulSpecialType, type == eTWFM_RouteTypeSpecial ? kind : 0u);
}

// Start address for whole-table moves: table 2 is at E12000h, the shared table at E00000h.
uint32_t CpsTableBase(uint8_t ucTable)
{
    return ucTable == TWFM_SHARED_TABLE ? CpsReg::SharedTable : CpsReg::PortTable(ucTable);
}

// Points the entry register at a table's entry for a destination ID.
int32_t SelectRouteEntry(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint8_t ucTable,
                         uint16_t wRoutedID)
{
    // Port numbers are shifted by one because 0 selects the shared table: input port 0 is written
    // as 1.
    const uint32_t select = ucTable == TWFM_SHARED_TABLE ? 0 : ucTable + 1u;
    // The table is selected before the destination ID. Both stay latched in the switch, so the
    // access to 74h must follow with no other selection in between.
    const int32_t lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, CpsReg::RouteTableSelect, select);
    return lStatus != 0 ? lStatus
                        : WriteReg(ucLocalPort, ulDestID, ucHopCount, CpsReg::RouteDestID, wRoutedID);
}

// If the selection fails the entry is not written, as the value could land in whichever entry was
// selected before.
int32_t CpsWriteRouteEntry(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint32_t ulValue)
{
    (void)wVendorID;
    (void)wDeviceID;
    const int32_t lStatus = SelectRouteEntry(ucLocalPort, ulDestID, ucHopCount, ucTable, wRoutedID);
    return lStatus != 0 ? lStatus : WriteReg(ucLocalPort, ulDestID, ucHopCount, CpsReg::RouteEntry, ulValue);
}

// Selecting the entry takes two writes, so even this read changes registers 10070h and 70h in the
// switch.
int32_t CpsReadRouteEntry(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint32_t* pulValue)
{
    (void)wVendorID;
    (void)wDeviceID;
    if (!pulValue)
        return TWFM_ERR_INVALID_PARAMETER;
    const int32_t lStatus = SelectRouteEntry(ucLocalPort, ulDestID, ucHopCount, ucTable, wRoutedID);
    return lStatus != 0 ? lStatus : ReadReg(ucLocalPort, ulDestID, ucHopCount, CpsReg::RouteEntry, pulValue);
}

// The four blocks of a table, read or written.
int32_t MoveTableWords(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulBase,
                       uint32_t* pulWords, bool bWrite)
{
    // Four rounds, since 512 / 128 = 4. The buffer must hold 512 words.
    for (uint32_t b = 0; b < CpsReg::TableEntries / CpsReg::TableBlockWords; ++b)
    {
        // 200h bytes is exactly 128 words of four bytes, so block 1 starts at base + 200h and
        // matches buffer words 128 to 255.
        const uint32_t offset = ulBase + b * CpsReg::TableBlockStride;
        uint32_t* words = pulWords + b * CpsReg::TableBlockWords;
        const int32_t lStatus =
            bWrite
                ? MaintWrite(ucLocalPort, ulDestID, ucHopCount, offset, words, CpsReg::TableBlockWords, 4, 4)
                : MaintRead(ucLocalPort, ulDestID, ucHopCount, offset, words, CpsReg::TableBlockWords, 4, 4);
        // Stops at the first failed block; the blocks before it have already been moved, so a
        // failed write leaves the table partly new.
        if (lStatus != 0)
            return lStatus;
    }
    return 0;
}

int32_t CpsReadTableWords(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulBase,
                          uint32_t* pulWords)
{
    return MoveTableWords(ucLocalPort, ulDestID, ucHopCount, ulBase, pulWords, false);
}

int32_t CpsWriteTableWords(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulBase,
                           const uint32_t* pulWords)
{
    // The const is dropped only because MoveTableWords has one pointer type for both directions;
    // true selects the branch that passes the buffer to MaintWrite.
    return MoveTableWords(ucLocalPort, ulDestID, ucHopCount, ulBase, const_cast<uint32_t*>(pulWords), true);
}

// The destination ID handed out is the word index. For words 100h and up it is therefore a domain
// word, as CpsTableIndex computes it: 16-bit ID 0234h is found under 102h.
int32_t CpsTableToEntries(const uint32_t* pulWords, CpsDecodeFn pfnDecode, uint32_t* pulCount,
                          RouteEntry** ppEntries)
{
    std::vector<RouteEntry> routes;
    for (uint32_t id = 0; id < CpsReg::TableEntries; ++id)
    {
        // Words without a route of their own are left out, so the list is usually shorter than 512
        // and the decoder sees neither DEh nor DFh.
        if (pulWords[id] == CpsReg::EntryDefault || pulWords[id] == CpsReg::EntryDiscard)
            continue;
        RouteEntry entry{static_cast<uint16_t>(id), 0, 0, 0};
        pfnDecode(pulWords[id], &entry.ucPort, &entry.ulType, &entry.ulSpecialType);
        routes.push_back(entry);
    }
    return HandOutRoutes(routes, pulCount, ppEntries);
}

// Builds the whole table in memory and writes it in one go. The previous contents are not merged:
// an ID missing from the list ends up as discard.
int32_t CpsPutRoutingTable(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t ulCount,
                           const RouteEntry* pEntries, CpsEncodeFn pfnEncode)
{
    (void)wVendorID;
    (void)wDeviceID;
    // No list means nothing to do, and the table stays as it is. A non-null list with a count of 0
    // is different: it sets all 512 words to discard.
    if (!pEntries)
        return 0;
    std::vector<uint32_t> words(CpsReg::TableEntries, CpsReg::EntryDiscard);
    for (uint32_t i = 0; i < ulCount; ++i)
    {
        uint32_t value = 0;
        // An entry with an ID of 512 or more, or a type the encoder refuses, is skipped without an
        // error. If an ID occurs twice, the later entry that can be encoded wins.
        if (pEntries[i].wDestID < CpsReg::TableEntries &&
            pfnEncode(pEntries[i].ulType, pEntries[i].ucPort, pEntries[i].ulSpecialType, &value))
            words[pEntries[i].wDestID] = value;
    }
    return CpsWriteTableWords(ucLocalPort, ulDestID, ucHopCount, CpsTableBase(ucTable), words.data());
}

// Hands over the records of both generations together.
uint32_t IDTCPSHalInit()
{
    return RegisterAll(kCpsRecords);
}
