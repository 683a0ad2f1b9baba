// Tsi57x switches (Tsi564, Tsi568, Tsi574 to Tsi578): per-port route tables at 11070h, MAC-pair lane
// speeds, the default port of the Tsi564 pair, ackID re-synchronisation and EEPROM of the Tsi574 family.
#include "CpsHal.h"
#include "FamilyCommon.h"
#include "FrameworkDebug.h"
#include "HalDispatchCommon.h"
#include "HalFamilies.h"
#include "I2cEeprom.h"
#include "LaneSpeedCodes.h"
#include "PortControlFields.h"
#include "Tsi500Hal.h"
#include "Tsi57xRegisters.h"

#include <vector>

using namespace hal_detail;

namespace
{
// Results of ResyncAckIDs57x that don't come from a register access. kResyncInStep is non-zero
// although the port is in order, so a caller has to tell it apart from real errors.
constexpr int32_t kResyncBadResponse = -17;
constexpr int32_t kResyncInStep = -18;

// Each pair gives a field's highest bit and its width: {31, 2} covers bits 31 and 30, and {29, 3}
// covers 29 to 27. The order matches between the tables, except that the Tsi574 family has bits 3
// and 2 in front of bit 1.
constexpr PortControlField k564ControlFields[] = {{31, 2}, {29, 3}, {26, 3}, {23, 1}, {22, 1}, {1, 1}};
constexpr PortControlField k574ControlFields[] = {{31, 2}, {29, 3}, {26, 3}, {23, 1},
                                                  {22, 1}, {3, 1},  {2, 1},  {1, 1}};

bool Is574Family(uint16_t wDeviceID)
{
    return wDeviceID >= Tsi57xReg::DevTsi574 && wDeviceID <= Tsi57xReg::DevTsi578;
}

// Uses the default extended features pointer and doesn't ask the device for its own, so working
// out the address costs no bus access.
uint32_t PortReg(uint32_t ulReg, uint8_t ucPort)
{
    return RioReg::EfPortRegister(RioReg::DefaultExtFeaturesPointer, ulReg, ucPort);
}

// One register serves an even port and the odd port after it. Clearing the low bit maps both to
// the even one: ports 6 and 7 each give base + stride * 6.
uint32_t MacSpeedRegister(uint16_t wDeviceID, uint8_t ucPort)
{
    const uint32_t base = Is574Family(wDeviceID) ? Tsi57xReg::MacSpeed574Base : Tsi57xReg::MacSpeed564Base;
    return base + Tsi57xReg::MacStride * (ucPort & 0xFE);
}

int32_t GetPortControl57x(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulFieldMask,
                          RioPortControl* pFields)
{
    if (Is574Family(wDeviceID))
        return ReadPortControlFields(TWFM_PE_ADDRESS_ARGS, ucPort, k574ControlFields, pulFieldMask, pFields);
    return ReadPortControlFields(TWFM_PE_ADDRESS_ARGS, ucPort, k564ControlFields, pulFieldMask, pFields);
}

// Both ports of a pair read the same register and so report the same speed. *pulMHz is written
// only after a successful read.
int32_t GetPortSpeed57x(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulMHz)
{
    (void)wVendorID;
    uint32_t value = 0;
    const int32_t lStatus =
        ReadReg(ucLocalPort, ulDestID, ucHopCount, MacSpeedRegister(wDeviceID, ucPort), &value);
    if (lStatus == 0)
        *pulMHz = LaneSpeedCodeMHz(value);
    return lStatus;
}

// The pair shares its lanes' speed: the partner must be untrained before it changes.
int32_t PartnerUntrained(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort)
{
    // Flipping the low bit finds the other port of the pair: 6 gives 7, and 7 gives 6.
    const uint8_t partner = ucPort ^ 1;
    uint32_t trained = 0;
    const int32_t lStatus = IsPortTrained(TWFM_PE_ADDRESS_ARGS, partner, &trained);
    // A partner whose state can't be read is treated like a trained one, and the change is
    // refused. The caller gets TWFM_ERR_NOT_SUPPORTED; the original error appears only in the
    // debug output.
    if (lStatus != 0)
    {
        DebugPrintf(TWFM_DEBUG_ACCESS, "Unable to test if port %d is trained. Error %d '%s'\n", partner,
                    static_cast<int>(-lStatus), TWFM_GetErrorText(lStatus));
        return TWFM_ERR_NOT_SUPPORTED;
    }
    if (trained)
    {
        DebugPrintf(TWFM_DEBUG_ACCESS, "Port %d is trained, so not messing with this one\n", partner);
        return TWFM_ERR_NOT_SUPPORTED;
    }
    return 0;
}

// Unknown speeds and port 0 are turned down before the device is accessed. The partner check comes
// next, because the register written below sets the speed for both ports of the pair.
int32_t SetPortSpeed57x(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulMHz)
{
    const uint32_t code = LaneSpeedCodeOf(ulMHz);
    if (code == kLaneSpeedCodeNone || ucPort == 0)
        return TWFM_ERR_NOT_SUPPORTED;
    int32_t lStatus = PartnerUntrained(TWFM_PE_ADDRESS_ARGS, ucPort);
    const uint32_t reg = MacSpeedRegister(wDeviceID, ucPort);
    // The register is shared but the prepare bits are not: they depend on whether the port is the
    // odd or the even one of its pair.
    const uint32_t prepare = (ucPort & 1) ? Tsi57xReg::MacSpeedPrepareOdd : Tsi57xReg::MacSpeedPrepareEven;
    // Three writes in a fixed order: the prepare bits alone, then with the new speed code, then
    // the code alone. The prepare bits thus stay on while the code changes. A refusal by
    // PartnerUntrained skips all three, and a failed write skips the rest.
    for (uint32_t value : {prepare, prepare | code, code})
        if (lStatus == 0)
            lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, reg, value);
    return lStatus;
}

// Fills the speed slot of the Tsi577, for which Record57x selects it, and refuses every request
// without accessing the device.
int32_t SetPortSpeedTsi577(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint32_t)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    return TWFM_ERR_NOT_SUPPORTED;
}

// Chooses the register pair through which a table is reached: first the ID goes into the select
// register, then the port is read or written in the port register. The shared table has the
// standard pair, a port's own table has a pair of its own.
bool RouteRegisters(uint8_t ucTable, uint32_t* pulSelect, uint32_t* pulPort)
{
    *pulSelect =
        ucTable == TWFM_SHARED_TABLE ? RioReg::RouteConfigDestIDSelect : Tsi57xReg::RouteSelect(ucTable);
    *pulPort = ucTable == TWFM_SHARED_TABLE ? RioReg::RouteConfigPortSelect : Tsi57xReg::RoutePort(ucTable);
    return true;
}

int32_t RouteAdd57x(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t ucPort,
                    uint32_t ulRouteType, uint32_t)
{
    (void)wVendorID, (void)wDeviceID;
    if (wRoutedID > Tsi57xReg::MaxRoutedID ||
        (ulRouteType != eTWFM_RouteTypePort && ulRouteType != eTWFM_RouteTypeUnrouted))
        return TWFM_ERR_ROUTING_UNSUPPORTED;
    // An unrouted entry is stored as a special port value, so the caller's ucPort is ignored for
    // it.
    const uint8_t port = ulRouteType == eTWFM_RouteTypePort ? ucPort : Tsi57xReg::PortUnrouted;
    uint32_t select = 0;
    uint32_t portReg = 0;
    RouteRegisters(ucTable, &select, &portReg);
    DebugPrintf(TWFM_DEBUG_FAMILY, "Add route for DestID %d in port %d, out port %d\n", wRoutedID, ucTable,
                port);
    // The order matters: the port register acts on the ID selected last. If the select fails, the
    // port must not be written, as it could land on another ID's route.
    int32_t lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, select, wRoutedID);
    return lStatus != 0 ? lStatus : WriteReg(ucLocalPort, ulDestID, ucHopCount, portReg, port);
}

// Even this query writes to the device, since the ID has to be selected before its port can be
// read. It therefore disturbs a select and port sequence that is under way on the same table.
int32_t RouteGet57x(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t* pucPort,
                    uint32_t* pulRouteType, uint32_t* pulSpecialType)
{
    (void)wVendorID, (void)wDeviceID;
    if (wRoutedID > Tsi57xReg::MaxRoutedID)
        return TWFM_ERR_ROUTING_UNSUPPORTED;
    uint32_t select = 0;
    uint32_t portReg = 0;
    uint32_t value = 0;
    RouteRegisters(ucTable, &select, &portReg);
    int32_t lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, select, wRoutedID);
    if (lStatus == 0)
        lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, portReg, &value);
    if (lStatus != 0)
        return lStatus;
    // Only the low byte holds the port. The unrouted value is passed on in the port output as
    // well, so the route type has to be looked at first.
    const uint8_t port = static_cast<uint8_t>(value);
    const uint32_t type = port == Tsi57xReg::PortUnrouted ? eTWFM_RouteTypeUnrouted : eTWFM_RouteTypePort;
    Put(pucPort, port);
    Put(pulRouteType, type);
    Put(pulSpecialType, 0u);
    DebugPrintf(TWFM_DEBUG_FAMILY, "Got route for table %d: Type:%d Port:%d SpecialType:%d\n", ucTable,
                static_cast<int>(type), port, 0);
    return 0;
}

// Reads (or writes) the 512 ports of a table: one access per ID through 70h/74h for the shared table,
// else the per-port port register in blocks after the select was told to step by itself.
int32_t MoveTablePorts(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, std::vector<uint32_t>& ports, bool bWrite)
{
    (void)wVendorID, (void)wDeviceID;
    int32_t lStatus = 0;
    if (ucTable == TWFM_SHARED_TABLE)
    {
        for (uint32_t id = 0; id < Tsi57xReg::TableEntries && lStatus == 0; ++id)
        {
            // A write carries ID and port in one transfer over the neighbouring registers 70h and
            // 74h. A read can't be combined in this way: the select has to be written before the
            // port register shows the right value.
            uint32_t words[2] = {id, ports[id]};
            if (bWrite)
                lStatus = MaintWrite(ucLocalPort, ulDestID, ucHopCount, RioReg::RouteConfigDestIDSelect,
                                     words, 2, 4, 4);
            else if ((lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, RioReg::RouteConfigDestIDSelect,
                                         id)) == 0)
                lStatus =
                    ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::RouteConfigPortSelect, &ports[id]);
        }
        return lStatus;
    }
    // Must come before the block loop. From here on the device moves to the next ID at each port
    // access, so the blocks have to follow in order and without gaps for ports[id] to match its
    // ID.
    lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, Tsi57xReg::RouteSelect(ucTable),
                       Tsi57xReg::RouteAutoIncrement);
    // The address step of 0 keeps all words of a block on the one port register. TableEntries must
    // be a multiple of TableBlockWords, or the last block would run past the end of the vector.
    for (uint32_t b = 0; b < Tsi57xReg::TableEntries && lStatus == 0; b += Tsi57xReg::TableBlockWords)
    {
        const uint32_t reg = Tsi57xReg::RoutePort(ucTable);
        lStatus = bWrite ? MaintWrite(ucLocalPort, ulDestID, ucHopCount, reg, &ports[b],
                                      Tsi57xReg::TableBlockWords, 4, 0)
                         : MaintRead(ucLocalPort, ulDestID, ucHopCount, reg, &ports[b],
                                     Tsi57xReg::TableBlockWords, 4, 0);
    }
    return lStatus;
}

int32_t GetRoutingTable57x(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t* pulCount,
                           RouteEntry** ppEntries)
{
    if (!pulCount || !ppEntries)
        return TWFM_ERR_INVALID_PARAMETER;
    uint32_t numPorts = 0;
    std::vector<uint32_t> ports(Tsi57xReg::TableEntries, Tsi57xReg::PortUnrouted);
    int32_t lStatus = GetNumPorts(TWFM_PE_ADDRESS_ARGS, &numPorts);
    if (lStatus == 0)
        lStatus = MoveTablePorts(TWFM_PE_ADDRESS_ARGS, ucTable, ports, false);
    if (lStatus != 0)
        return lStatus;
    std::vector<RouteEntry> routes;
    // Only ports that the device really has are listed, which also leaves out unrouted IDs. On a
    // device with 8 ports a low byte of 5 gives an entry, and one of 8 or more gives none.
    for (uint32_t id = 0; id < Tsi57xReg::TableEntries; ++id)
        if ((ports[id] & 0xFF) < numPorts)
            routes.push_back(RouteEntry{static_cast<uint16_t>(id), static_cast<uint8_t>(ports[id]),
                                        eTWFM_RouteTypePort, 0});
    return HandOutRoutes(routes, pulCount, ppEntries);
}

int32_t PutRoutingTable57x(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t ulCount,
                           const RouteEntry* pEntries)
{
    // A null list is a success without any write, whereas a valid pointer with a count of 0 sets
    // the whole table to unrouted.
    if (!pEntries)
        return 0;
    // The whole table is replaced: IDs that the list doesn't name become unrouted. Entries of
    // another type or with too high an ID are skipped without an error, and of two entries for one
    // ID the later one wins.
    std::vector<uint32_t> ports(Tsi57xReg::TableEntries, Tsi57xReg::PortUnrouted);
    for (uint32_t i = 0; i < ulCount; ++i)
        if (pEntries[i].ulType == eTWFM_RouteTypePort && pEntries[i].wDestID < Tsi57xReg::TableEntries)
            ports[pEntries[i].wDestID] = pEntries[i].ucPort;
    return MoveTablePorts(TWFM_PE_ADDRESS_ARGS, ucTable, ports, true);
}

int32_t SetDefaultPort564(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort)
{
    (void)wVendorID, (void)wDeviceID;
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, Tsi57xReg::DefaultPort, ucPort);
}

int32_t GetDefaultPort564(TWFM_PE_ADDRESS_PARAMS, uint8_t* pucPort)
{
    (void)wVendorID, (void)wDeviceID;
    uint32_t value = 0;
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, Tsi57xReg::DefaultPort, &value);
    if (lStatus == 0)
        Put(pucPort, static_cast<uint8_t>(value));
    return lStatus;
}

// Sets or clears the port lockout bit and keeps the rest of the register as read. The new value is
// worked out before the status is tested, but it is written only if the read succeeded.
int32_t SetControlBits(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                       bool bSet)
{
    uint32_t value = 0;
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, ulOffset, &value);
    const uint32_t next = bSet ? value | Tsi57xReg::CtlPortLockout : value & ~Tsi57xReg::CtlPortLockout;
    return lStatus != 0 ? lStatus : WriteReg(ucLocalPort, ulDestID, ucHopCount, ulOffset, next);
}

// Asks the link partner for its state, compares that with the local ackIDs and resets the local
// side if they differ. A return of 0 means that the reset was carried out, not merely that the
// port was found in order.
int32_t ResyncAckIDs57x(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort)
{
    uint8_t ackID = 0;
    uint8_t linkStatus = 0;
    uint8_t outstanding = 0;
    uint8_t outbound = 0;
    int32_t lStatus =
        SendLinkMaintRequest(TWFM_PE_ADDRESS_ARGS, ucPort, RioReg::LinkReqInputStatus, &ackID, &linkStatus);
    if (lStatus != 0)
        return lStatus;
    // Only a partner that reports an OK link and ackID 0 is accepted. Anything else ends here,
    // before a register of the port is changed.
    if (linkStatus != RioReg::LinkStatusOK || ackID != 0)
        return kResyncBadResponse;
    if ((lStatus = GetAckIDStatus(TWFM_PE_ADDRESS_ARGS, ucPort, nullptr, &outstanding, &outbound)) != 0)
        return lStatus;
    // As ackID is 0 by now, in step means that both local values are 0 too. Outstanding 3 and
    // outbound 3 agree with each other but not with the partner, so the reset goes ahead.
    if (outstanding == outbound && outbound == ackID)
        return kResyncInStep;
    const uint32_t control = PortReg(RioReg::EfPortControl, ucPort);
    // Switches the lockout on and off again before the ackID registers are written. The
    // assignments inside the condition keep the status of the step that failed, and a failed first
    // step skips the second.
    if ((lStatus = SetControlBits(ucLocalPort, ulDestID, ucHopCount, control, true)) != 0 ||
        (lStatus = SetControlBits(ucLocalPort, ulDestID, ucHopCount, control, false)) != 0)
        return lStatus;
    // Applied from top to bottom, stopping at the first failure. The reset register is spaced per
    // port, without the pairing used for the speed register. Error status bits are cleared by
    // writing ones, and as this write is last it also clears errors latched during the earlier
    // steps.
    const uint32_t writes[][2] = {
        {PortReg(RioReg::EfPortLocalAckIDStatus, ucPort), RioReg::AckIDClearOutstanding},
        {Tsi57xReg::AckIDResetBase + Tsi57xReg::MacStride * ucPort, Tsi57xReg::AckIDResetValue},
        {PortReg(RioReg::EfPortErrorStatus, ucPort), 0xFFFFFFFF},
    };
    for (const auto& w : writes)
        if ((lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, w[0], w[1])) != 0)
            return lStatus;
    return 0;
}

// The routes go into the EEPROM's register list as the select and port writes the device replays at reset.
int32_t PutEepromRoutingTable57x(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t ulCount,
                                 const RouteEntry* pEntries)
{
    uint32_t select = 0, portReg = 0;
    RouteRegisters(ucTable, &select, &portReg);
    std::vector<uint32_t> pairs;
    // A null list skips the loop, and the append call then gets an empty list. Entries that aren't
    // port routes are left out, so this can add routes but never records an ID as unrouted.
    for (uint32_t i = 0; pEntries && i < ulCount; ++i)
    {
        if (pEntries[i].ulType != eTWFM_RouteTypePort || pEntries[i].wDestID > Tsi57xReg::MaxRoutedID)
            continue;
        // Each route adds two register and value pairs, select first, since the replay follows the
        // list order. ID 5 to port 2 becomes select, 5, portReg, 2.
        pairs.insert(pairs.end(), {select, pEntries[i].wDestID, portReg, pEntries[i].ucPort});
    }
    return I2cEepromAppendRegisters(TWFM_PE_ADDRESS_ARGS, Tsi57xReg::I2cBase, pairs);
}

// Builds the record of one device from its ID alone. The test for the Tsi574 family has no upper
// limit here, unlike Is574Family, so an ID above 0578h would get the EEPROM and resync functions
// but the older speed register.
constexpr HalInterface Record57x(uint16_t wDeviceID)
{
    const bool b574 = wDeviceID >= Tsi57xReg::DevTsi574;
    HalInterface r{};
    r.ulIdentity = TWFM_IDENTITY(wDeviceID, Tsi57xReg::Vendor);
    r.HalGetPortWidth = PoweredSerialPortWidth;
    r.HalGetPortControl = GetPortControl57x;
    r.HalGetPortSpeedMHz = GetPortSpeed57x;
    r.HalSetPortSpeedMHz = wDeviceID == Tsi57xReg::DevTsi577 ? SetPortSpeedTsi577 : SetPortSpeed57x;
    r.HalRouteAddEntry = RouteAdd57x;
    r.HalRouteGetEntry = RouteGet57x;
    r.HalGetRoutingTable = GetRoutingTable57x;
    r.HalPutRoutingTable = PutRoutingTable57x;
    // The two groups part here: the Tsi564 and Tsi568 get the default port functions and leave
    // early, so they have no EEPROM or resync functions. The later devices have those, but no
    // default port.
    if (!b574)
    {
        r.HalSetDefaultPort = SetDefaultPort564;
        r.HalGetDefaultPort = GetDefaultPort564;
        return r;
    }
    r.HalIsEepromAccessSupported = ReportConstant;
    // The register base is a template argument, which lets these functions fit slots that have no
    // parameter for it.
    r.HalEepromInit = I2cEepromSlots<Tsi57xReg::I2cBase>::Init;
    r.HalEepromWrite = I2cEepromSlots<Tsi57xReg::I2cBase>::Write;
    r.HalEepromRead = I2cEepromSlots<Tsi57xReg::I2cBase>::Read;
    r.HalEepromSetDevice = I2cEepromSlots<Tsi57xReg::I2cBase>::SetDevice;
    r.HalPutEepromRoutingTable = PutEepromRoutingTable57x;
    r.HalResyncAckIDs = ResyncAckIDs57x;
    return r;
}

// A new device needs its ID here as well as a check of the ID comparisons above, which decide its
// control fields, speed register and functions.
const HalInterface kTsi57xRecords[] = {
    Record57x(0x0564), Record57x(0x0568), Record57x(0x0574), Record57x(0x0575),
    Record57x(0x0576), Record57x(0x0577), Record57x(0x0578),
};
} // namespace

// Registers the Tsi500 along with the Tsi57x records, so one call covers both files. The records
// are registered even if the Tsi500 fails, because & evaluates both sides. The result is 0 or 1,
// and a Tsi500 failure makes it 0.
uint32_t Tsi57xHalInit()
{
    const uint32_t ulTsi500 = RegisterHalInterface(Tsi500HalInterface()) ? 1 : 0;
    return RegisterAll(kTsi57xRecords) & ulTsi500;
}
