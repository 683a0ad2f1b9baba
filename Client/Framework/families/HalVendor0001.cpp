// Vendor 0001h switches. Device 0008h: one route nibble per table in a word per ID, writes unlocked per
// table, the breadcrumb in its own register. Device 0006h: a parallel switch that routes nothing itself.
#include "FamilyCommon.h"
#include "FrameworkDebug.h"
#include "HalDispatchCommon.h"
#include "HalFamilies.h"
#include "HalRegistry.h"

#include <vector>

using namespace hal_detail;

namespace
{
constexpr uint16_t kVendor = 0x0001;
constexpr uint16_t kDevice0006 = 0x0006;
constexpr uint16_t kDevice0008 = 0x0008;

// Device 0008h registers. The route words are one 32-bit register per ID: 4 bytes apart.
constexpr uint32_t kTrainedNibbles = 0x100B0; // bit 3 of a port's nibble set: not trained
constexpr uint32_t kSmallRoutes = 0x10800;    // + 4 ID, 8-bit IDs
constexpr uint32_t kLargeRoutes = 0x11C00;    // + 4 (ID AND 7FFh), 16-bit IDs
constexpr uint32_t kLargeIDMask = 0x7FF;
constexpr uint32_t kWriteEnable = 0x100E8; // (1 << (16 + table)) + FACEh opens a table, FACEh closes
constexpr uint32_t kWriteKey = 0xFACE;
constexpr uint32_t kBreadcrumb = 0x10180;
// Bit 3 marks an ID as not routed, which leaves bits 2:0 of the nibble for ports 0 to 7.
constexpr uint32_t kDiscard = 0x8;
constexpr uint32_t kPortInfo0008 = 0x200;
constexpr uint32_t kPortInfo0006 = 0x20;
constexpr uint32_t kNibbles = 8; // tables and ports per word: one nibble each, port values 0 to 7

// The ID mode picks the register block and how many ID bits count. With 16-bit IDs, 0005h and
// 0805h share the word at 11C14h, because only the low 11 bits are used; with 8-bit IDs, 05h is at
// 10814h.
uint32_t RouteWord(uint32_t id)
{
    return GetUseLongDestIDs() ? kLargeRoutes + 4 * (id & kLargeIDMask) : kSmallRoutes + 4 * (id & 0xFF);
}

// Gives 2048 or 256 by the same mode flag as RouteWord, so a loop up to this count visits each
// route word once, as long as the mode does not change meanwhile.
uint32_t NumTableIDs()
{
    return GetUseLongDestIDs() ? kLargeIDMask + 1 : 0x100;
}

// Callers must keep ucTable below kNibbles, since shifting a 32-bit value by 32 or more is
// undefined. For word 00000380h, table 1 gives 8 (discard) and table 2 gives 3.
uint32_t Nibble(uint32_t word, uint8_t ucTable)
{
    return (word >> (4 * ucTable)) & 0xF;
}

int32_t PortWidth0008(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint8_t* pucCurrentWidth, uint8_t* pucCurrentLane,
                      uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth, uint32_t* pulPoweredDown,
                      uint32_t* pulPortType)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    // This call must come first: it sets all four bytes to FFh, and the two widths are then
    // overwritten with 4. The lane and the override stay FFh.
    UnknownPortWidth(pucCurrentWidth, pucCurrentLane, pucInitialWidth, pucOverrideWidth, pulPoweredDown,
                     pulPortType, 0, 1);
    Put(pucCurrentWidth, uint8_t{4});
    Put(pucInitialWidth, uint8_t{4});
    return 0;
}

// The speed is a constant for all ports, so nothing is read and the port number is ignored.
int32_t PortSpeed0008(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint32_t* pulMHz)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    *pulMHz = 2500;
    return 0;
}

int32_t Trained0008(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulTrained)
{
    (void)wVendorID, (void)wDeviceID;
    // The single status word has eight nibbles, so a higher port has no bits in it.
    if (ucPort >= kNibbles)
        return TWFM_ERR_INVALID_PARAMETER;
    uint32_t value = 0;
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, kTrainedNibbles, &value);
    // The register bit means not trained, so the sense is turned round: nibble 8h gives 0 and
    // nibble 0h gives 1.
    if (lStatus == 0)
        *pulTrained = (Nibble(value, ucPort) & 0x8) ? 0 : 1;
    return lStatus;
}

int32_t PortInfo0008(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulInfo)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    *pulInfo = kPortInfo0008;
    return 0;
}

// For table 2 the word is 0004FACEh. Tables 0 to 7 use bits 16 to 23, clear of the 16-bit key, so
// the addition cannot carry into another table's bit. The caller checks the range.
int32_t OpenTable(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint8_t ucTable)
{
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, kWriteEnable, (1u << (16 + ucTable)) + kWriteKey);
}

// The key with no table bit closes the tables, so no table number is needed.
int32_t CloseTable(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount)
{
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, kWriteEnable, kWriteKey);
}

int32_t RouteAdd0008(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t ucPort,
                     uint32_t ulRouteType, uint32_t)
{
    (void)wVendorID, (void)wDeviceID;
    // A port beyond the nibble's port values cannot be routed to; it must not become another port.
    if (ucTable >= kNibbles ||
        (ulRouteType != eTWFM_RouteTypePort && ulRouteType != eTWFM_RouteTypeUnrouted) ||
        (ulRouteType == eTWFM_RouteTypePort && ucPort >= kNibbles))
        return TWFM_ERR_ROUTING_UNSUPPORTED;
    // An unrouted ID is stored as 8, whatever port the caller passed.
    const uint32_t nibble = ulRouteType == eTWFM_RouteTypePort ? ucPort : kDiscard;
    uint32_t word = 0;
    // The word is read before the table is opened, so a failed read never enables writing.
    int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RouteWord(wRoutedID), &word);
    if (lStatus == 0)
        lStatus = OpenTable(ucLocalPort, ulDestID, ucHopCount, ucTable);
    // One word holds this ID's route for all eight tables, so the other seven nibbles must be
    // kept: 88888888h with table 2 and port 3 becomes 88888388h.
    if (lStatus == 0)
        lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, RouteWord(wRoutedID),
                           (word & ~(0xFu << (4 * ucTable))) | (nibble << (4 * ucTable)));
    // The close is sent even if the read or the open failed, and the first error is the one
    // returned.
    const int32_t lClose = CloseTable(ucLocalPort, ulDestID, ucHopCount);
    return lStatus != 0 ? lStatus : lClose;
}

int32_t RouteGet0008(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t* pucPort,
                     uint32_t* pulRouteType, uint32_t* pulSpecialType)
{
    (void)wVendorID, (void)wDeviceID;
    // This also keeps the shift in Nibble below 32.
    if (ucTable >= kNibbles)
        return TWFM_ERR_ROUTING_UNSUPPORTED;
    uint32_t word = 0;
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RouteWord(wRoutedID), &word);
    if (lStatus != 0)
        return lStatus;
    const uint32_t nibble = Nibble(word, ucTable);
    // A discard nibble of 8h gives port 0 with type unrouted, so the port means something only
    // when the type says so.
    Put(pucPort, static_cast<uint8_t>(nibble & 0x7));
    Put(pulRouteType,
        (nibble & kDiscard) ? uint32_t{eTWFM_RouteTypeUnrouted} : uint32_t{eTWFM_RouteTypePort});
    Put(pulSpecialType, 0u);
    return 0;
}

int32_t GetRoutingTable0008(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t* pulCount,
                            RouteEntry** ppEntries)
{
    if (!pulCount || !ppEntries)
        return TWFM_ERR_INVALID_PARAMETER;
    if (ucTable >= kNibbles)
        return TWFM_ERR_ROUTING_UNSUPPORTED;
    DebugPrintf(TWFM_DEBUG_FAMILY, "Loading %s routing table %d from device %04x manuf %04x\n",
                GetUseLongDestIDs() ? "large" : "small", ucTable, static_cast<unsigned>(wDeviceID),
                static_cast<unsigned>(wVendorID));
    std::vector<RouteEntry> routes;
    // Takes one register read per ID, 256 or 2048 in all. The first failure drops the routes
    // collected so far and leaves the outputs unset.
    for (uint32_t id = 0; id < NumTableIDs(); ++id)
    {
        uint32_t word = 0;
        const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RouteWord(id), &word);
        if (lStatus != 0)
            return lStatus;
        // With the discard bit clear the nibble is 0 to 7, which is the port number itself.
        if (!(Nibble(word, ucTable) & kDiscard))
            routes.push_back(RouteEntry{static_cast<uint16_t>(id),
                                        static_cast<uint8_t>(Nibble(word, ucTable)), eTWFM_RouteTypePort, 0});
    }
    return HandOutRoutes(routes, pulCount, ppEntries);
}

int32_t PutRoutingTable0008(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t ulCount,
                            const RouteEntry* pEntries)
{
    // Null means nothing to store and leaves the table alone; a list with a count of 0 discards
    // every ID.
    if (!pEntries)
        return 0;
    DebugPrintf(TWFM_DEBUG_FAMILY, "Storing %s routing table %d to device %04x manuf %04x\n",
                GetUseLongDestIDs() ? "large" : "small", ucTable, static_cast<unsigned>(wDeviceID),
                static_cast<unsigned>(wVendorID));
    // Every ID starts as discarded, so one that the list leaves out loses its old route. As ports
    // end at 7, the value 8 can stand for no route in the same array.
    std::vector<uint32_t> nibbles(NumTableIDs(), kDiscard);
    // Entries that do not fit the table are skipped without an error, and of two usable entries
    // for one ID the later wins.
    for (uint32_t i = 0; i < ulCount; ++i)
        if (pEntries[i].ulType == eTWFM_RouteTypePort && pEntries[i].wDestID < nibbles.size() &&
            pEntries[i].ucPort < kNibbles)
            nibbles[pEntries[i].wDestID] = pEntries[i].ucPort;
    for (uint32_t id = 0; id < nibbles.size(); ++id)
    {
        // The words also carry the other tables' routes, so each ID goes through the read and
        // merge in RouteAdd0008, which checks ucTable too. That is four register accesses per ID,
        // or 1024 for a table of 8-bit IDs.
        const int32_t lStatus = RouteAdd0008(
            TWFM_PE_ADDRESS_ARGS, ucTable, static_cast<uint16_t>(id), static_cast<uint8_t>(nibbles[id]),
            nibbles[id] == kDiscard ? eTWFM_RouteTypeUnrouted : eTWFM_RouteTypePort, 0);
        // Stopping here leaves the lower IDs with their new routes and the rest with the old ones.
        if (lStatus != 0)
            return lStatus;
    }
    return 0;
}

int32_t WriteBreadcrumb0008(TWFM_PE_ADDRESS_PARAMS, uint32_t ulValue)
{
    (void)wVendorID, (void)wDeviceID;
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, kBreadcrumb, ulValue);
}

int32_t ReadBreadcrumb0008(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulValue)
{
    (void)wVendorID, (void)wDeviceID;
    return ReadReg(ucLocalPort, ulDestID, ucHopCount, kBreadcrumb, pulValue);
}

int32_t PortWidth0006(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint8_t* pucCurrentWidth, uint8_t* pucCurrentLane,
                      uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth, uint32_t* pulPoweredDown,
                      uint32_t* pulPortType)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    // Widths are unknown and the port type is 2, as for the generic parallel endpoints; device
    // 0008h gives type 1.
    return UnknownPortWidth(pucCurrentWidth, pucCurrentLane, pucInitialWidth, pucOverrideWidth,
                            pulPoweredDown, pulPortType, 0, 2);
}

// Every port counts as trained, without a register read.
int32_t Trained0006(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint32_t* pulTrained)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    *pulTrained = 1;
    return 0;
}

int32_t Release0006(TWFM_PE_ADDRESS_PARAMS, uint16_t, uint16_t*)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    return 0;
}

// Reports success but stores nothing, so RouteGet0006 still answers unrouted afterwards.
int32_t RouteAdd0006(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint16_t, uint8_t, uint32_t, uint32_t)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    return 0;
}

int32_t RouteGet0006(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint16_t, uint8_t* pucPort, uint32_t* pulRouteType,
                     uint32_t* pulSpecialType)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    Put(pucPort, uint8_t{0});
    Put(pulRouteType, uint32_t{eTWFM_RouteTypeUnrouted});
    Put(pulSpecialType, 0u);
    return 0;
}

int32_t RoutingTable0006(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint32_t* pulCount, RouteEntry** ppEntries)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    if (!pulCount || !ppEntries)
        return TWFM_ERR_INVALID_PARAMETER;
    // The empty list gives a count of 0, and HandOutRoutes does not treat a null array as an error
    // in that case.
    return HandOutRoutes({}, pulCount, ppEntries);
}

// The value is as the device family documents it; it reads as no ports and an entry port of 32.
int32_t PortInfo0006(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulInfo)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    *pulInfo = kPortInfo0006;
    return 0;
}

constexpr HalInterface Make0008()
{
    HalInterface r{};
    r.ulIdentity = TWFM_IDENTITY(kDevice0008, kVendor);
    r.HalGetPortWidth = PortWidth0008;
    r.HalGetPortSpeedMHz = PortSpeed0008;
    r.HalIsPortTrained = Trained0008;
    r.HalIsPerPortRouting = ReportConstant;
    r.HalGetSwitchPortInfo = PortInfo0008;
    r.HalRouteAddEntry = RouteAdd0008;
    r.HalRouteGetEntry = RouteGet0008;
    r.HalGetRoutingTable = GetRoutingTable0008;
    r.HalWriteBreadcrumb = WriteBreadcrumb0008;
    r.HalReadBreadcrumb = ReadBreadcrumb0008;
    r.HalPutRoutingTable = PutRoutingTable0008;
    return r;
}

// Sets no slots for port speed, per-port routing, breadcrumbs or storing a whole table, all of
// which Make0008 fills.
constexpr HalInterface Make0006()
{
    HalInterface r{};
    r.ulIdentity = TWFM_IDENTITY(kDevice0006, kVendor);
    r.HalGetPortWidth = PortWidth0006;
    r.HalReleaseDeviceLock = Release0006;
    r.HalIsPortTrained = Trained0006;
    r.HalGetSwitchPortInfo = PortInfo0006;
    r.HalRouteAddEntry = RouteAdd0006;
    r.HalRouteGetEntry = RouteGet0006;
    r.HalGetRoutingTable = RoutingTable0006;
    return r;
}

constexpr HalInterface k0008 = Make0008();
constexpr HalInterface k0006 = Make0006();
} // namespace

uint32_t Vendor0001Dev0008HalInit()
{
    return RegisterHalInterface(&k0008) ? 1 : 0;
}

uint32_t Vendor0001Dev0006HalInit()
{
    return RegisterHalInterface(&k0006) ? 1 : 0;
}
