// Tsi500: a parallel switch with one nibble route table per port (eight IDs per word, 8 = discard).
#include "FamilyCommon.h"
#include "FrameworkDebug.h"
#include "HalDispatchCommon.h"
#include "Tsi500Hal.h"
#include "Tsi57xRegisters.h"

#include <vector>

using namespace hal_detail;

namespace
{
// Bit position of an ID's nibble inside its route word, lowest ID in the lowest nibble. With eight
// IDs per word, ID 13 is number 5 of its word and sits at bit 20.
uint32_t NibbleShift(uint32_t id)
{
    return 4 * (id % Tsi57xReg::Tsi500EntriesPerWord);
}

int32_t GetPortWidth500(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint8_t* pucCurrentWidth, uint8_t* pucCurrentLane,
                        uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth, uint32_t* pulPoweredDown,
                        uint32_t* pulPortType)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    // No register is read and the port number is ignored, so the answer is the same for each port.
    return UnknownPortWidth(pucCurrentWidth, pucCurrentLane, pucInitialWidth, pucOverrideWidth,
                            pulPoweredDown, pulPortType, 0, 2);
}

int32_t IsPortTrained500(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulTrained)
{
    (void)wVendorID, (void)wDeviceID;
    uint32_t value = 0;
    const uint32_t offset = Tsi57xReg::Tsi500PortStateBase + Tsi57xReg::Tsi500PortStride * ucPort;
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, offset, &value);
    // The comparison is with the whole mask, so every bit of it must be set before the port counts
    // as trained. After a failed read *pulTrained keeps its old value.
    if (lStatus == 0)
        *pulTrained = (value & Tsi57xReg::Tsi500TrainedMask) == Tsi57xReg::Tsi500TrainedMask ? 1 : 0;
    return lStatus;
}

// The Tsi500 has no shared table, and its nibbles hold 8-bit IDs only.
int32_t CheckRoute(uint8_t ucTable, uint16_t wRoutedID)
{
    if (ucTable == TWFM_SHARED_TABLE)
        return TWFM_ERR_NOT_SUPPORTED;
    return wRoutedID < Tsi57xReg::Tsi500TableEntries ? 0 : TWFM_ERR_ROUTING_UNSUPPORTED;
}

// Changes one nibble by reading the word, replacing four bits and writing it back, because the
// word also holds the routes of seven other IDs. The checks run in a chain on lStatus: the first
// failure is kept and stops the register access.
int32_t RouteAdd500(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t ucPort,
                    uint32_t ulRouteType, uint32_t)
{
    (void)wVendorID, (void)wDeviceID;
    int32_t lStatus = CheckRoute(ucTable, wRoutedID);
    if (lStatus == 0 && ulRouteType != eTWFM_RouteTypePort && ulRouteType != eTWFM_RouteTypeUnrouted)
        lStatus = TWFM_ERR_ROUTING_UNSUPPORTED;
    // Port 8 would read back as a discarded route, and a port above 15 would spill into the nibble
    // of the next ID.
    if (lStatus == 0 && ulRouteType == eTWFM_RouteTypePort && ucPort >= Tsi57xReg::Tsi500Discard)
        lStatus = TWFM_ERR_ROUTING_UNSUPPORTED;
    const uint32_t offset = Tsi57xReg::Tsi500RouteWord(ucTable, wRoutedID);
    uint32_t word = 0;
    if (lStatus == 0)
        lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, offset, &word);
    if (lStatus != 0)
        return lStatus;
    const uint32_t nibble = ulRouteType == eTWFM_RouteTypePort ? ucPort : Tsi57xReg::Tsi500Discard;
    // The old nibble has to be cleared before the OR, or bits of both ports would mix. For ID 10
    // and port 3 the shift is 8, so 88888888h becomes 88888388h.
    word = (word & ~(0xFu << NibbleShift(wRoutedID))) | (nibble << NibbleShift(wRoutedID));
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, offset, word);
}

int32_t RouteGet500(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t* pucPort,
                    uint32_t* pulRouteType, uint32_t* pulSpecialType)
{
    (void)wVendorID, (void)wDeviceID;
    uint32_t word = 0;
    int32_t lStatus = CheckRoute(ucTable, wRoutedID);
    if (lStatus == 0)
        lStatus =
            ReadReg(ucLocalPort, ulDestID, ucHopCount, Tsi57xReg::Tsi500RouteWord(ucTable, wRoutedID), &word);
    if (lStatus != 0)
        return lStatus;
    // Values 8 to 15 are all reported as unrouted. The port output still receives the raw nibble,
    // so it means a port only when the route type says so.
    const uint32_t nibble = (word >> NibbleShift(wRoutedID)) & 0xF;
    Put(pucPort, static_cast<uint8_t>(nibble));
    Put(pulRouteType, nibble >= Tsi57xReg::Tsi500Discard ? uint32_t{eTWFM_RouteTypeUnrouted}
                                                         : uint32_t{eTWFM_RouteTypePort});
    Put(pulSpecialType, 0u);
    return 0;
}

int32_t GetRoutingTable500(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t* pulCount,
                           RouteEntry** ppEntries)
{
    (void)wVendorID, (void)wDeviceID;
    if (!pulCount || !ppEntries)
        return TWFM_ERR_INVALID_PARAMETER;
    if (ucTable == TWFM_SHARED_TABLE)
        return TWFM_ERR_NOT_SUPPORTED;
    DebugPrintf(TWFM_DEBUG_FAMILY, "Loading routing table for IDT Tsi%x\n", 0x500u);
    std::vector<RouteEntry> routes;
    // The ID advances by a whole word, eight IDs for each register read. A failed read returns
    // before the outputs are set, and the routes collected so far are dropped.
    for (uint32_t id = 0; id < Tsi57xReg::Tsi500TableEntries; id += Tsi57xReg::Tsi500EntriesPerWord)
    {
        uint32_t word = 0;
        const int32_t lStatus =
            ReadReg(ucLocalPort, ulDestID, ucHopCount, Tsi57xReg::Tsi500RouteWord(ucTable, id), &word);
        if (lStatus != 0)
            return lStatus;
        // A word with nothing but discards skips the nibble loop. Otherwise each nibble below 8
        // yields an entry: 88888388h read at ID 8 gives just ID 10 to port 3.
        for (uint32_t k = 0; word != Tsi57xReg::Tsi500AllDiscard && k < Tsi57xReg::Tsi500EntriesPerWord; ++k)
            if (((word >> (4 * k)) & 0xF) < Tsi57xReg::Tsi500Discard)
                routes.push_back(RouteEntry{static_cast<uint16_t>(id + k),
                                            static_cast<uint8_t>((word >> (4 * k)) & 0xF),
                                            eTWFM_RouteTypePort, 0});
    }
    return HandOutRoutes(routes, pulCount, ppEntries);
}

int32_t PutRoutingTable500(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t ulCount,
                           const RouteEntry* pEntries)
{
    (void)wVendorID, (void)wDeviceID;
    if (ucTable == TWFM_SHARED_TABLE)
        return TWFM_ERR_NOT_SUPPORTED;
    // A null list succeeds and leaves the device alone. A valid pointer with a count of 0 goes on
    // and sets the whole table to discard.
    if (!pEntries)
        return 0;
    DebugPrintf(TWFM_DEBUG_FAMILY, "Storing %srouting table %d to device %04x manuf %04x\n", "", ucTable,
                static_cast<unsigned>(wDeviceID), static_cast<unsigned>(wVendorID));
    // The image starts as all discard and the old table is not read, so this replaces the table:
    // an ID missing from the list loses its route.
    std::vector<uint32_t> words(Tsi57xReg::Tsi500TableEntries / Tsi57xReg::Tsi500EntriesPerWord,
                                Tsi57xReg::Tsi500AllDiscard);
    for (uint32_t i = 0; i < ulCount; ++i)
    {
        const RouteEntry& e = pEntries[i];
        // Entries that don't fit a nibble table are passed over without an error, so success
        // doesn't mean that every entry was stored. When an ID occurs twice the later entry wins.
        if (e.ulType != eTWFM_RouteTypePort || e.wDestID >= Tsi57xReg::Tsi500TableEntries || e.ucPort >= 8)
            continue;
        uint32_t& word = words[e.wDestID / Tsi57xReg::Tsi500EntriesPerWord];
        word = (word & ~(0xFu << NibbleShift(e.wDestID))) | (uint32_t{e.ucPort} << NibbleShift(e.wDestID));
    }
    // The device is first touched here, after the image is complete. A failed write ends the loop,
    // with the words before it already changed in the device.
    for (uint32_t w = 0; w < words.size(); ++w)
    {
        const uint32_t offset = Tsi57xReg::Tsi500RouteWord(ucTable, w * Tsi57xReg::Tsi500EntriesPerWord);
        const int32_t lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, offset, words[w]);
        if (lStatus != 0)
            return lStatus;
    }
    return 0;
}

constexpr HalInterface MakeTsi500()
{
    HalInterface r{};
    r.ulIdentity = TWFM_IDENTITY(Tsi57xReg::DevTsi500, Tsi57xReg::Vendor);
    r.HalGetPortWidth = GetPortWidth500;
    r.HalIsPortTrained = IsPortTrained500;
    // Every port has its own table and there is no shared one, so discovery must address them per port.
    r.HalIsPerPortRouting = ReportConstant;
    r.HalRouteAddEntry = RouteAdd500;
    r.HalRouteGetEntry = RouteGet500;
    r.HalGetRoutingTable = GetRoutingTable500;
    r.HalPutRoutingTable = PutRoutingTable500;
    return r;
}

// Built at compile time, so the record is ready before any initialisation code runs.
constexpr HalInterface kTsi500 = MakeTsi500();
} // namespace

// Gives other files access to the record, which is otherwise private to this one. It has static
// storage: the pointer stays valid and must not be freed.
const HalInterface* Tsi500HalInterface()
{
    return &kTsi500;
}
