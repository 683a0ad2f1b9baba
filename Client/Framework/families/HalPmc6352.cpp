// PMC6352: byte-wide route entries (80h | port) four to a word, one table per port, and a switch that
// owns a destination ID. Table accesses are bracketed by clearing and setting bit 5 of the port register.
#include "CpsHal.h"
#include "FamilyCommon.h"
#include "FrameworkDebug.h"
#include "HalDispatchCommon.h"
#include "HalFamilies.h"
#include "LaneSpeedCodes.h"

#include <vector>

using namespace hal_detail;

namespace
{
constexpr uint16_t kVendor = 0x003B;
constexpr uint16_t kDevice = 0x6352;
constexpr uint32_t kSpeedRegister = 0x10000; // bits 1:0: 0 1250, 1 2500, 2 3125 MHz
constexpr uint32_t kSharedTable = 0x11000;
constexpr uint32_t kPortTableBase = 0x15000;
// Port tables and port registers use the same step: port 2 has its register at 18000h and its
// table at 19000h.
constexpr uint32_t kPortStride = 0x2000;
constexpr uint32_t kPortRegisterBase = 0x14000;
constexpr uint32_t kTableAccessBit = 1u << 5;
constexpr uint32_t kRouteValid = 0x80;
constexpr uint32_t kTableEntries = 0x1000; // 12-bit IDs
// Words moved per maintenance call: a table of 1000h one-byte entries is 1024 words, so it takes
// four calls.
constexpr uint32_t kBlockWords = 256;

uint32_t TableBase(uint8_t ucTable)
{
    return ucTable == TWFM_SHARED_TABLE ? kSharedTable : kPortTableBase + kPortStride * ucTable;
}

// The lowest ID of a word sits in its low byte: ID 0005h of port table 1 is in the word at 17004h,
// bits 15:8.
uint32_t EntryWord(uint8_t ucTable, uint32_t id)
{
    return TableBase(ucTable) + 4 * (id / 4);
}

// Clears (bOpen) or sets again bit 5 of the port register of a per-port table.
int32_t TableAccess(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint8_t ucTable, bool bOpen)
{
    // The shared table is not bracketed; returning 0 lets callers use the same sequence for both
    // kinds of table.
    if (ucTable == TWFM_SHARED_TABLE)
        return 0;
    const uint32_t offset = kPortRegisterBase + kPortStride * ucTable;
    uint32_t value = 0;
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, offset, &value);
    // The other bits of the port register are kept. After a failed read this value is meaningless,
    // and the next line then does not write it.
    const uint32_t next = bOpen ? value & ~kTableAccessBit : value | kTableAccessBit;
    return lStatus != 0 ? lStatus : WriteReg(ucLocalPort, ulDestID, ucHopCount, offset, next);
}

int32_t PortSpeed6352(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint32_t* pulMHz)
{
    (void)wVendorID, (void)wDeviceID;
    uint32_t value = 0;
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, kSpeedRegister, &value);
    // The output is written only after a good read and must not be null.
    if (lStatus == 0)
        *pulMHz = LaneSpeedCodeMHz(value);
    return lStatus;
}

int32_t RouteAdd6352(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t ucPort,
                     uint32_t ulRouteType, uint32_t)
{
    (void)wVendorID, (void)wDeviceID;
    // Checked before any access, so a refused request leaves the device untouched. The entry byte
    // has room for a valid bit and a port only, hence the two route types.
    if (wRoutedID >= kTableEntries ||
        (ulRouteType != eTWFM_RouteTypePort && ulRouteType != eTWFM_RouteTypeUnrouted))
        return TWFM_ERR_ROUTING_UNSUPPORTED;
    const uint32_t shift = 8 * (wRoutedID & 3);
    // Port 5 becomes 85h; an unrouted ID becomes 00h, which clears the port along with the valid
    // bit.
    const uint32_t entry = ulRouteType == eTWFM_RouteTypePort ? (kRouteValid | ucPort) : 0;
    uint32_t word = 0;
    int32_t lStatus = TableAccess(ucLocalPort, ulDestID, ucHopCount, ucTable, true);
    if (lStatus == 0)
        lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, EntryWord(ucTable, wRoutedID), &word);
    // Only this ID's byte may change, since three other routes share the word: for ID 0006h and
    // port 3 the shift is 16, and 83h goes into bits 23:16.
    if (lStatus == 0)
        lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, EntryWord(ucTable, wRoutedID),
                           (word & ~(0xFFu << shift)) | (entry << shift));
    // Closing is tried even after a failed step, so that an error does not leave bit 5 clear. The
    // earlier error is the one returned; a failed close shows only when the rest went well.
    const int32_t lClose = TableAccess(ucLocalPort, ulDestID, ucHopCount, ucTable, false);
    return lStatus != 0 ? lStatus : lClose;
}

int32_t RouteGet6352(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t* pucPort,
                     uint32_t* pulRouteType, uint32_t* pulSpecialType)
{
    (void)wVendorID, (void)wDeviceID;
    if (wRoutedID >= kTableEntries)
        return TWFM_ERR_ROUTING_UNSUPPORTED;
    uint32_t word = 0;
    int32_t lStatus = TableAccess(ucLocalPort, ulDestID, ucHopCount, ucTable, true);
    if (lStatus == 0)
        lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, EntryWord(ucTable, wRoutedID), &word);
    const int32_t lClose = TableAccess(ucLocalPort, ulDestID, ucHopCount, ucTable, false);
    // A failed close also counts as a failed read, and the outputs are then left unwritten.
    if (lStatus != 0 || lClose != 0)
        return lStatus != 0 ? lStatus : lClose;
    const uint32_t entry = (word >> (8 * (wRoutedID & 3))) & 0xFF;
    // An invalid entry still hands out its low seven bits as the port, so the route type must be
    // checked before the port is used.
    Put(pucPort, static_cast<uint8_t>(entry & ~kRouteValid));
    Put(pulRouteType,
        (entry & kRouteValid) ? uint32_t{eTWFM_RouteTypePort} : uint32_t{eTWFM_RouteTypeUnrouted});
    Put(pulSpecialType, 0u);
    return 0;
}

// Copies a whole table to or from the device within one open and close. The size of words must be
// a multiple of kBlockWords, because each step moves a full block starting at words[w] and would
// otherwise run past the end of the vector.
int32_t MoveTable(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint8_t ucTable,
                  std::vector<uint32_t>& words, bool bWrite)
{
    int32_t lStatus = TableAccess(ucLocalPort, ulDestID, ucHopCount, ucTable, true);
    // The loop ends at the first failed block. On a write, the blocks before it have already
    // changed the device.
    for (uint32_t w = 0; lStatus == 0 && w < words.size(); w += kBlockWords)
    {
        const uint32_t offset = TableBase(ucTable) + 4 * w;
        lStatus = bWrite ? MaintWrite(ucLocalPort, ulDestID, ucHopCount, offset, &words[w], kBlockWords, 4, 4)
                         : MaintRead(ucLocalPort, ulDestID, ucHopCount, offset, &words[w], kBlockWords, 4, 4);
    }
    const int32_t lClose = TableAccess(ucLocalPort, ulDestID, ucHopCount, ucTable, false);
    return lStatus != 0 ? lStatus : lClose;
}

int32_t GetRoutingTable6352(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t* pulCount,
                            RouteEntry** ppEntries)
{
    (void)wVendorID, (void)wDeviceID;
    if (!pulCount || !ppEntries)
        return TWFM_ERR_INVALID_PARAMETER;
    DebugPrintf(TWFM_DEBUG_FAMILY, "Loading routing table %d from PMC6352\n", ucTable);
    std::vector<uint32_t> words(kTableEntries / 4);
    const int32_t lStatus = MoveTable(ucLocalPort, ulDestID, ucHopCount, ucTable, words, false);
    if (lStatus != 0)
        return lStatus;
    std::vector<RouteEntry> routes;
    // Entries without the valid bit are left out, so the list holds only real routes, in rising ID
    // order.
    for (uint32_t id = 0; id < kTableEntries; ++id)
    {
        const uint32_t entry = (words[id / 4] >> (8 * (id & 3))) & 0xFF;
        if (entry & kRouteValid)
            routes.push_back(RouteEntry{static_cast<uint16_t>(id), static_cast<uint8_t>(entry & ~kRouteValid),
                                        eTWFM_RouteTypePort, 0});
    }
    return HandOutRoutes(routes, pulCount, ppEntries);
}

int32_t PutRoutingTable6352(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t ulCount,
                            const RouteEntry* pEntries)
{
    (void)wVendorID, (void)wDeviceID;
    // A null list leaves the table as it is, whereas a list with a count of 0 clears it.
    if (!pEntries)
        return 0;
    // Starting from zero makes this a full replacement: an ID that the list does not name ends up
    // unrouted.
    std::vector<uint32_t> words(kTableEntries / 4, 0);
    for (uint32_t i = 0; i < ulCount; ++i)
    {
        const RouteEntry& e = pEntries[i];
        // Entries that are not port routes, or whose ID is 1000h or above, are skipped without an
        // error.
        if (e.ulType != eTWFM_RouteTypePort || e.wDestID >= kTableEntries)
            continue;
        // The byte is cleared before it is set, so the later of two entries for the same ID wins.
        const uint32_t shift = 8 * (e.wDestID & 3);
        words[e.wDestID / 4] =
            (words[e.wDestID / 4] & ~(0xFFu << shift)) | ((kRouteValid | e.ucPort) << shift);
    }
    return MoveTable(ucLocalPort, ulDestID, ucHopCount, ucTable, words, true);
}

constexpr HalInterface Make6352()
{
    HalInterface r{};
    r.ulIdentity = TWFM_IDENTITY(kDevice, kVendor);
    r.HalGetPortWidth = CpsGen1GetPortWidth;
    r.HalGetPortSpeedMHz = PortSpeed6352;
    r.HalIsPerPortRouting = ReportConstant;
    r.HalRouteAddEntry = RouteAdd6352;
    r.HalRouteGetEntry = RouteGet6352;
    r.HalGetRoutingTable = GetRoutingTable6352;
    r.HalSwitchUsesDeviceID = ReportConstant;
    r.HalPutRoutingTable = PutRoutingTable6352;
    return r;
}

constexpr HalInterface k6352 = Make6352();
} // namespace

uint32_t PMC6352HalInit()
{
    return RegisterHalInterface(&k6352) ? 1 : 0;
}
