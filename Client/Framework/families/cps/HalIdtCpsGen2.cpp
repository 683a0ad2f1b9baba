// IDT CPS Gen2: lane speeds through the PLL and lane registers, the wider route entries and the
// link request that keeps the port's error bits as they were.
#include "Clock.h"
#include "CpsGen2PortMap.h"
#include "CpsHal.h"
#include "CpsRegisters.h"
#include "FrameworkDebug.h"
#include "HalDispatchCommon.h"
#include "IdtCpsGen2.h"
#include "PortControlFields.h"

using namespace hal_detail;

namespace
{
// Wait before the second and last attempt to read whether a port sharing the PLL is trained.
constexpr uint32_t kPllCheckRetryMs = 175;
// Wait after a speed change, counted from the moment the port is enabled again.
constexpr uint32_t kSpeedSettleMs = 75;

// Pairs of top bit and width, as in the Gen1 table, with the single bits 3, 2 and 1 added.
constexpr PortControlField kGen2ControlFields[] = {{31, 2}, {29, 3}, {26, 3}, {23, 1}, {22, 1}, {21, 1},
                                                   {20, 1}, {19, 1}, {17, 7}, {3, 1},  {2, 1},  {1, 1}};

uint32_t PortControlOffset(uint8_t ucPort)
{
    return RioReg::EfPortRegister(RioReg::DefaultExtFeaturesPointer, RioReg::EfPortControl, ucPort);
}

// Exact match only: 3125 finds its row, while a speed between two rows gives null, which
// SetSpeedSteps turns into a parameter error.
const CpsGen2LaneSpeed* SpeedOf(uint32_t ulMHz)
{
    for (const CpsGen2LaneSpeed& speed : kCpsGen2LaneSpeeds)
        if (speed.ulMHz == ulMHz)
            return &speed;
    return nullptr;
}

// The port's place under the current quad configuration; -9 when the configuration gives it no lanes.
int32_t ReadPortPlace(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, CpsGen2PortMap* pMap)
{
    (void)wVendorID;
    // The map is built from the live configuration on each call, because the quad setting decides
    // which ports have lanes.
    uint32_t config = 0;
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, CpsReg::Gen2QuadConfig, &config);
    if (lStatus != 0)
        return lStatus;
    // Fills the places of all ports and not just the one asked for; AnyPllPeerTrained and
    // ResetBits need the others to find the ports on the same PLL.
    if (!BuildCpsGen2PortMap(wDeviceID, config, pMap))
        return TWFM_ERR_DRIVER_PARAMETER;
    // The range test has to stay first, as it guards the array index in the tests after it.
    if (ucPort >= kCpsGen2MaxPorts || !pMap->aPorts[ucPort].bPresent || pMap->aPorts[ucPort].ucQuad > 3)
    {
        DebugPrintf(TWFM_DEBUG_ACCESS, "Port does not exist given current quad config settings.\n");
        return TWFM_ERR_NOT_SUPPORTED;
    }
    return 0;
}

// Looks for a trained port on the PLL that ucPort uses. ucPort must have passed ReadPortPlace,
// since its map entry is used unchecked.
int32_t AnyPllPeerTrained(TWFM_PE_ADDRESS_PARAMS, const CpsGen2PortMap& map, uint8_t ucPort, bool* pbTrained)
{
    *pbTrained = false;
    for (uint32_t p = 0; p < kCpsGen2MaxPorts; ++p)
    {
        // Skips the port itself, ports without lanes and ports on another PLL.
        if (p == ucPort || !map.aPorts[p].bPresent || map.aPorts[p].ucPll != map.aPorts[ucPort].ucPll)
            continue;
        DebugPrintf(TWFM_DEBUG_ACCESS,
                    "We have found a port that is sharing the PLL.  See if it is trained...\n");
        uint32_t trained = 0;
        int32_t lStatus = IsPortTrained(TWFM_PE_ADDRESS_ARGS, static_cast<uint8_t>(p), &trained);
        // One failed read is forgiven: it is tried again after 175 ms, and only a second failure
        // ends the search.
        if (lStatus != 0)
        {
            GetClock().SleepMs(kPllCheckRetryMs);
            lStatus = IsPortTrained(TWFM_PE_ADDRESS_ARGS, static_cast<uint8_t>(p), &trained);
        }
        if (lStatus != 0)
            return lStatus;
        *pbTrained = *pbTrained || trained != 0;
    }
    return 0;
}

// Read, change and write back, keeping the bits named in neither mask. Clearing is applied last,
// so a bit in both masks ends up 0.
int32_t UpdateControl(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                      uint32_t ulSet, uint32_t ulClear)
{
    uint32_t value = 0;
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, ulOffset, &value);
    return lStatus != 0 ? lStatus
                        : WriteReg(ucLocalPort, ulDestID, ucHopCount, ulOffset, (value | ulSet) & ~ulClear);
}

// Writes nothing and reports success if the port is already disabled.
int32_t DisablePort(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint8_t ucPort)
{
    uint32_t control = 0;
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, PortControlOffset(ucPort), &control);
    if (lStatus != 0 || (control & CpsReg::CtlPortDisable))
        return lStatus;
    DebugPrintf(TWFM_DEBUG_ACCESS, "Disable port %d\n", ucPort);
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, PortControlOffset(ucPort),
                    control | CpsReg::CtlPortDisable);
}

// Writes the lane rate into each lane of the port, and the PLL's rate class when it changes.
int32_t ProgramLanes(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, const CpsGen2Port& place,
                     const CpsGen2LaneSpeed& speed, uint32_t ulPllValue, bool bPllChange)
{
    int32_t lStatus = 0;
    // Each lane of the port gets the same rate; the first failure ends the loop. The clear mask
    // leaves out the bits being set, because UpdateControl would otherwise clear them again. For
    // rate 5 it sets 0Ah and clears 14h, so a lane field of 14h becomes 0Ah.
    for (uint32_t lane = place.ucFirstLane; lane <= place.ucLastLane && lStatus == 0; ++lane)
        lStatus = UpdateControl(ucLocalPort, ulDestID, ucHopCount, CpsReg::Gen2Lane(lane),
                                speed.ulLaneRate << CpsReg::Gen2LaneRateShift,
                                CpsReg::Gen2LaneRateMask & ~(speed.ulLaneRate << CpsReg::Gen2LaneRateShift));
    // Within the same rate class the PLL register is left alone, and with it the other ports on
    // that PLL.
    if (lStatus != 0 || !bPllChange)
        return lStatus;
    DebugPrintf(TWFM_DEBUG_ACCESS, "Change PLL selection\n");
    // Built on the value SetSpeedSteps read earlier, so the register's other bits are written back
    // as they were.
    const uint32_t pll = (ulPllValue & ~CpsReg::Gen2PllSelect) | speed.ulPllSelect;
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, CpsReg::Gen2Pll(place.ucPll), pll);
}

// The reset bits of the port, and with a new PLL class those of the PLL and every port on it.
uint32_t ResetBits(const CpsGen2PortMap& map, uint8_t ucPort, bool bPllChange)
{
    // For port 2 without a PLL change this is 80000004h. If PLL 1 changes class and also feeds
    // port 3, bits 19 and 3 join in: 8008000Ch.
    uint32_t bits = CpsReg::Gen2ResetGo | (1u << ucPort);
    if (!bPllChange)
        return bits;
    const uint32_t pll = map.aPorts[ucPort].ucPll;
    bits |= 1u << (CpsReg::Gen2ResetPllShift + pll);
    // Ports on the PLL lose their clock reference when its class changes, so they are reset with
    // it. SetSpeedSteps has made sure that none of the others is trained.
    for (uint32_t p = 0; p < kCpsGen2MaxPorts; ++p)
        if (map.aPorts[p].bPresent && map.aPorts[p].ucPll == pll)
            bits |= 1u << p;
    return bits;
}

// Order matters: place and speed are checked, the PLL peers examined, then the port is disabled,
// its lanes programmed, the reset given and the port enabled. Everything up to DisablePort only
// reads, so a refusal leaves the switch unchanged.
int32_t SetSpeedSteps(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulMHz)
{
    CpsGen2PortMap map{};
    int32_t lStatus = ReadPortPlace(TWFM_PE_ADDRESS_ARGS, ucPort, &map);
    const CpsGen2LaneSpeed* speed = SpeedOf(ulMHz);
    // If both the place and the speed are bad, the status of the place is returned.
    if (lStatus != 0 || !speed)
        return lStatus != 0 ? lStatus : TWFM_ERR_DRIVER_PARAMETER;
    const CpsGen2Port& place = map.aPorts[ucPort];
    uint32_t pll = 0;
    if ((lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, CpsReg::Gen2Pll(place.ucPll), &pll)) != 0)
        return lStatus;
    // 2500 to 5000 MHz stays in class 0 and changes only the lane rate. 2500 to 3125 MHz keeps
    // lane rate 5 but moves the PLL from class 0 to 1, which affects each port on it.
    const bool bPllChange = (pll & CpsReg::Gen2PllSelect) != speed->ulPllSelect;
    bool bPeerTrained = false;
    // Asked only for a class change; a new lane rate alone does not reach the neighbours.
    if (bPllChange && (lStatus = AnyPllPeerTrained(TWFM_PE_ADDRESS_ARGS, map, ucPort, &bPeerTrained)) != 0)
        return lStatus;
    if (bPeerTrained)
    {
        DebugPrintf(TWFM_DEBUG_ACCESS, "Trained, so can't change this port speed.\n");
        return TWFM_ERR_NOT_SUPPORTED;
    }
    // The port is taken out of service before its lanes change. If a later step fails, the
    // function returns at once and the port stays disabled.
    if ((lStatus = DisablePort(ucLocalPort, ulDestID, ucHopCount, ucPort)) != 0 ||
        (lStatus = ProgramLanes(ucLocalPort, ulDestID, ucHopCount, place, *speed, pll, bPllChange)) != 0)
        return lStatus;
    DebugPrintf(TWFM_DEBUG_ACCESS, "Reset the port to allow the PLL and lane rate changes to take effect\n");
    // The new rates take effect with this reset, so it follows the lane and PLL writes and comes
    // before the port is enabled.
    if ((lStatus = UpdateControl(ucLocalPort, ulDestID, ucHopCount, CpsReg::Gen2DeviceReset,
                                 ResetBits(map, ucPort, bPllChange), 0)) != 0 ||
        (lStatus = UpdateControl(ucLocalPort, ulDestID, ucHopCount, PortControlOffset(ucPort), 0,
                                 CpsReg::CtlPortDisable)) != 0)
        return lStatus;
    GetClock().SleepMs(kSpeedSettleMs);
    return 0;
}

// Adds two types to the Gen1 encoder. An undefined type carries the raw word in ulSpecialType,
// which is where Gen2Decode puts it, so a word it can't classify can be written back unchanged.
bool Gen2EncodeEntry(uint32_t ulType, uint8_t ucPort, uint32_t ulSpecialType, uint32_t* pulValue)
{
    if (ulType == eTWFM_RouteTypeUndefined)
    {
        *pulValue = ulSpecialType;
        return true;
    }
    // The word is the same as for a plain port; only the type tells callers that it belongs to an
    // upper-level lookup.
    if (ulType == kCpsRouteTypeUpperPort)
    {
        *pulValue = ucPort;
        return true;
    }
    return CpsGen1EncodeEntry(ulType, ucPort, ulSpecialType, pulValue);
}

// The same word can mean different things depending on the ID: 05h is a plain port route for ID
// 0012h, but type 6 for ID 1200h. Words that fit no range, such as 20h, come back as undefined
// with the raw word in pulSpecial.
void Gen2Decode(uint16_t wRoutedID, uint32_t ulValue, uint8_t* pucPort, uint32_t* pulType,
                uint32_t* pulSpecial)
{
    const bool bUpper = wRoutedID > 0xFF;
    uint32_t type = eTWFM_RouteTypeUndefined;
    uint32_t special = ulValue;
    uint8_t port = static_cast<uint8_t>(ulValue);
    // On an upper-level ID this is a special route with port and special value both DDh. Encoding
    // that gives DDh again, because the class bit the encoder adds, 40h, is already set in DDh.
    if (ulValue == CpsReg::EntryNextLevel)
        type = bUpper ? eTWFM_RouteTypeSpecial : eTWFM_RouteTypeUndefined;
    else if (ulValue == CpsReg::EntryDefault || ulValue == CpsReg::EntryDiscard)
        type = ulValue == CpsReg::EntryDefault ? eTWFM_RouteTypeDefault : eTWFM_RouteTypeUnrouted;
    else if (ulValue <= CpsReg::EntryMaxPort)
        type = bUpper ? kCpsRouteTypeUpperPort : eTWFM_RouteTypePort;
    else if (ulValue >= CpsReg::EntryMcastFirst && ulValue <= CpsReg::EntryMcastLast)
    {
        type = eTWFM_RouteTypeMCast;
        // Multicast words are reported by mask number, so 45h gives 5.
        port = static_cast<uint8_t>(ulValue & CpsReg::EntryMcastMask);
    }
    // The raw word is kept only for the two types that need it to be written back.
    if (type != eTWFM_RouteTypeUndefined && type != eTWFM_RouteTypeSpecial)
        special = 0;
    Put(pucPort, port);
    Put(pulType, type);
    Put(pulSpecial, special);
}
} // namespace

int32_t CpsGen2GetPortWidth(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint8_t* pucCurrentWidth,
                            uint8_t* pucCurrentLane, uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth,
                            uint32_t* pulPoweredDown, uint32_t* pulPortType)
{
    return CpsReadPortWidth(TWFM_PE_ADDRESS_ARGS, true, ucPort, pucCurrentWidth, pucCurrentLane,
                            pucInitialWidth, pucOverrideWidth, pulPoweredDown, pulPortType);
}

int32_t CpsGen2GetPortControl(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulFieldMask,
                              RioPortControl* pFields)
{
    return ReadPortControlFields(TWFM_PE_ADDRESS_ARGS, ucPort, kGen2ControlFields, pulFieldMask, pFields);
}

// Reads the PLL and the port's first lane only, as ProgramLanes gives the lanes of a port the same
// rate.
int32_t CpsGen2GetPortSpeedMHz(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulMHz)
{
    CpsGen2PortMap map{};
    uint32_t pll = 0;
    uint32_t lane = 0;
    int32_t lStatus = ReadPortPlace(TWFM_PE_ADDRESS_ARGS, ucPort, &map);
    if (lStatus == 0)
        lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, CpsReg::Gen2Pll(map.aPorts[ucPort].ucPll), &pll);
    if (lStatus == 0)
        lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, CpsReg::Gen2Lane(map.aPorts[ucPort].ucFirstLane),
                          &lane);
    if (lStatus != 0)
        return lStatus;
    // A lane field of 0Ah is rate 5, which alone is ambiguous: with PLL class 0 it means 2500 MHz,
    // with class 1 it means 3125 MHz.
    const uint32_t rate = (lane & CpsReg::Gen2LaneRateMask) >> CpsReg::Gen2LaneRateShift;
    *pulMHz = 0;
    // A pair that is not in the table, such as rate 0 with class 1, leaves the speed at 0 while
    // the call still succeeds.
    for (const CpsGen2LaneSpeed& speed : kCpsGen2LaneSpeeds)
        if (speed.ulLaneRate == rate && speed.ulPllSelect == (pll & CpsReg::Gen2PllSelect))
            *pulMHz = speed.ulMHz;
    DebugPrintf(TWFM_DEBUG_ACCESS, "Port speed us %d\n", static_cast<int>(*pulMHz));
    return 0;
}

// Checks the device ID before any access, then leaves the work to SetSpeedSteps.
int32_t CpsGen2SetPortSpeedMHz(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulMHz)
{
    if (wDeviceID != CpsReg::DevCps1848 && wDeviceID != CpsReg::DevCps1432 && wDeviceID != CpsReg::Dev0377)
        return TWFM_ERR_DRIVER_PARAMETER;
    const int32_t lStatus = SetSpeedSteps(TWFM_PE_ADDRESS_ARGS, ucPort, ulMHz);
    if (lStatus == 0)
        DebugPrintf(TWFM_DEBUG_ACCESS, "IDT1848HalSetPortSpeedMHz Done\n");
    return lStatus;
}

// Counterpart of CpsGen2SetPortSpeedMHz for the devices that function refuses; Gen2Record picks
// between them.
int32_t Cps1616SetPortSpeedMHz(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulMHz)
{
    if (!CpsGen2Is1616(wDeviceID))
        return TWFM_ERR_DRIVER_PARAMETER;
    const int32_t lStatus = SetSpeedSteps(TWFM_PE_ADDRESS_ARGS, ucPort, ulMHz);
    if (lStatus == 0)
        DebugPrintf(TWFM_DEBUG_ACCESS, "Port speed successfully changed.\n");
    return lStatus;
}

int32_t CpsGen2RouteAddEntry(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t ucPort,
                             uint32_t ulRouteType, uint32_t ulSpecialType)
{
    uint32_t value = 0;
    // The upper-level type makes sense only for IDs above FFh. It must be caught here, because the
    // encoder does not see the ID and would store the word as a plain port.
    if ((ulRouteType == kCpsRouteTypeUpperPort && wRoutedID <= 0xFF) ||
        !Gen2EncodeEntry(ulRouteType, ucPort, ulSpecialType, &value))
        return TWFM_ERR_DRIVER_PARAMETER;
    DebugPrintf(TWFM_DEBUG_FAMILY, "Add IDTGen2 Type %d Route:  %04x -> %02x\n",
                static_cast<int>(ulRouteType), static_cast<unsigned>(wRoutedID),
                static_cast<unsigned>(value));
    return CpsWriteRouteEntry(TWFM_PE_ADDRESS_ARGS, ucTable, wRoutedID, value);
}

// The decoder gets the ID as well as the word, since the type of a port entry depends on both.
int32_t CpsGen2RouteGetEntry(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t* pucPort,
                             uint32_t* pulRouteType, uint32_t* pulSpecialType)
{
    uint32_t value = 0;
    const int32_t lStatus = CpsReadRouteEntry(TWFM_PE_ADDRESS_ARGS, ucTable, wRoutedID, &value);
    if (lStatus == 0)
        Gen2Decode(wRoutedID, value, pucPort, pulRouteType, pulSpecialType);
    return lStatus;
}

// Uses the Gen2 encoder in the shared table builder, so raw words and upper-level ports are
// accepted in the list too.
int32_t CpsGen2PutRoutingTable(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t ulCount,
                               const RouteEntry* pEntries)
{
    return CpsPutRoutingTable(TWFM_PE_ADDRESS_ARGS, ucTable, ulCount, pEntries, Gen2EncodeEntry);
}

// After the domain is set, the default port becomes the discard code, so an entry that says "use
// the default port" leads nowhere until a real one is chosen. If the first write fails, the
// default port is not touched.
int32_t CpsGen2DiscoveryPreInit(TWFM_PE_ADDRESS_PARAMS)
{
    const int32_t lStatus = CpsWriteDomain(TWFM_PE_ADDRESS_ARGS);
    return lStatus != 0 ? lStatus : SetDefaultPort(TWFM_PE_ADDRESS_ARGS, CpsReg::EntryDiscard);
}

// Sends the request and reads the response, with the error status sampled on both sides of the
// request. The first failure skips the remaining steps.
int32_t CpsGen2SendLinkMaintRequest(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulCommand,
                                    uint8_t* pucAckID, uint8_t* pucLinkStatus)
{
    if (ulCommand != RioReg::LinkReqReset && ulCommand != RioReg::LinkReqInputStatus)
        return TWFM_ERR_INVALID_PARAMETER;
    uint16_t wEF = 0;
    uint32_t before = 0;
    uint32_t after = 0;
    uint32_t response = 0;
    // The pointer is read from the device here, not assumed as in PortControlOffset. If that
    // fails, the address computed next is not used.
    int32_t lStatus = GetExtFeaturesPointer(TWFM_PE_ADDRESS_ARGS, &wEF);
    const uint32_t status = RioReg::EfPortRegister(wEF, RioReg::EfPortErrorStatus, ucPort);
    if (lStatus == 0)
        lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, status, &before);
    if (lStatus == 0)
        lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount,
                           RioReg::EfPortRegister(wEF, RioReg::EfPortLinkMaintRequest, ucPort), ulCommand);
    if (lStatus == 0)
        lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, status, &after);
    // The request itself can raise error bits. Those that changed are written as ones, which
    // clears them in this write-one-to-clear register: before 2h and after 6h gives 4h from the
    // XOR. Bits that were already set stay out of the XOR, so earlier errors are not wiped by it.
    if (lStatus == 0 && after != before)
        lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, status,
                           (after & RioReg::ErrStsOtherBits) | (before ^ after));
    // Read after the cleanup, so the error bits are restored even when the response turns out not
    // to be valid.
    if (lStatus == 0)
        lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount,
                          RioReg::EfPortRegister(wEF, RioReg::EfPortLinkMaintResponse, ucPort), &response);
    if (lStatus != 0)
        return lStatus;
    // The accesses worked but the link partner gave no valid answer. The outputs stay unwritten.
    if (!(response & RioReg::LinkRespValid))
        return TWFM_ERR_LINK_REQUEST;
    // Both results come from the one response word, so they describe the same moment.
    Put(pucAckID, static_cast<uint8_t>((response >> RioReg::LinkRespAckIDShift) & RioReg::LinkRespAckIDMask));
    Put(pucLinkStatus, static_cast<uint8_t>(response & RioReg::LinkRespStatusMask));
    return 0;
}
