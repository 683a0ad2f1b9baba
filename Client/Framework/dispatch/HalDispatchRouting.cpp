// Routing tables and the default port.
#include "FrameworkDebug.h"
#include "HalDispatchCommon.h"
#include "RoutePool.h"

#include <vector>

using namespace hal_detail;

namespace
{
// A port number takes 8 bits, so one 32-bit port register carries the ports of four consecutive
// destination IDs.
constexpr uint32_t kIDsPerExtendedAccess = 4;

// Route-table geometry from the standard CARs: which form, how many IDs, and (for a read, which drops
// the discard values) how many ports.
struct TableShape
{
    // When a device offers both forms, the extended one is used, which needs a quarter of the
    // accesses.
    bool bExtended;
    // A count, one more than the highest destination ID, so loops run while id < ulLimit.
    uint32_t ulLimit;
    // Stays 0 when the shape was read without ports, so only a shape read with bWithPorts may be
    // used to filter by port number.
    uint32_t ulNumPorts;
};

// Either route configuration feature is enough here, while CheckRouteConfig insists on the
// standard one. *pShape is written only after every query has succeeded.
int32_t ReadTableShape(TWFM_PE_ADDRESS_PARAMS, bool bWithPorts, TableShape* pShape)
{
    uint32_t features = 0;
    uint32_t limit = 0;
    uint32_t ports = 0;
    int32_t lStatus = 0;
    if ((lStatus = GetFeatures(TWFM_PE_ADDRESS_ARGS, &features)) != 0)
        return lStatus;
    if (!(features & (RioReg::FeatExtendedRouteConfig | RioReg::FeatStandardRouteConfig)))
        return TWFM_ERR_NOT_SUPPORTED;
    // The register holds the highest ID, hence the + 1: 0xFF gives 256 IDs and 0xFFFF gives 65536,
    // which still fits the 32-bit limit. The port count is queried only when asked for, so a write
    // does not depend on it.
    if ((lStatus = GetRouteTableDestIDLimit(TWFM_PE_ADDRESS_ARGS, &limit)) != 0 ||
        (bWithPorts && (lStatus = GetNumPorts(TWFM_PE_ADDRESS_ARGS, &ports)) != 0))
        return lStatus;
    *pShape = TableShape{(features & RioReg::FeatExtendedRouteConfig) != 0, (limit & 0xFFFF) + 1, ports};
    return 0;
}

// Reads the output ports of every destination ID below the limit.
int32_t ReadPorts(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, const TableShape& shape,
                  std::vector<uint8_t>& ports)
{
    const uint32_t step = shape.bExtended ? kIDsPerExtendedAccess : 1;
    for (uint32_t id = 0; id < shape.ulLimit; id += step)
    {
        const uint32_t select = shape.bExtended ? (RioReg::RouteConfigExtended | id) : id;
        uint32_t value = 0;
        // The select register must be written before each read, because it decides which IDs the
        // port register shows. Another user of these registers in between would change the result,
        // so the pair belongs together.
        int32_t lStatus =
            WriteReg(ucLocalPort, ulDestID, ucHopCount, RioReg::RouteConfigDestIDSelect, select);
        if (lStatus == 0)
            lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::RouteConfigPortSelect, &value);
        if (lStatus != 0)
            return lStatus;
        // The lowest byte belongs to the lowest ID: reading 0x04030201 at ID 8 gives ports 1, 2, 3
        // and 4 for IDs 8 to 11. The second condition keeps a limit that is not a multiple of four
        // from overrunning the vector.
        for (uint32_t k = 0; k < step && id + k < shape.ulLimit; ++k)
            ports[id + k] = static_cast<uint8_t>(value >> (8 * k));
    }
    return 0;
}

// Writes every ID below the limit, so the vector must hold the complete table. A failure part-way
// leaves the earlier IDs already changed in the device.
int32_t WritePorts(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, const TableShape& shape,
                   const std::vector<uint8_t>& ports)
{
    const uint32_t step = shape.bExtended ? kIDsPerExtendedAccess : 1;
    for (uint32_t id = 0; id < shape.ulLimit; id += step)
    {
        // The first word selects the destination ID and the second carries its port, and both go
        // out in one maintenance write.
        uint32_t words[2] = {id, ports[id]};
        if (shape.bExtended)
        {
            words[0] = RioReg::RouteConfigExtended + id;
            words[1] = 0;
            // Positions past the limit are filled with the unrouted value. With a limit of 6, the
            // access at ID 4 carries ports for IDs 4 and 5 and two unrouted bytes.
            for (uint32_t k = 0; k < step; ++k)
                words[1] |= uint32_t{id + k < shape.ulLimit ? ports[id + k] : RioReg::RoutePortUnrouted}
                            << (8 * k);
        }
        const int32_t lStatus =
            MaintWrite(ucLocalPort, ulDestID, ucHopCount, RioReg::RouteConfigDestIDSelect, words, 2, 4, 4);
        if (lStatus != 0)
            return lStatus;
    }
    return 0;
}

// Guards the default-port register. The switch test comes first, so an endpoint gets
// TWFM_ERR_NOT_A_SWITCH rather than the more general TWFM_ERR_NOT_SUPPORTED.
int32_t CheckRouteConfig(TWFM_PE_ADDRESS_PARAMS)
{
    uint32_t features = 0;
    const int32_t lStatus = GetFeatures(TWFM_PE_ADDRESS_ARGS, &features);
    if (lStatus != 0)
        return lStatus;
    if (!(features & RioReg::FeatSwitch))
        return TWFM_ERR_NOT_A_SWITCH;
    return (features & RioReg::FeatStandardRouteConfig) ? 0 : TWFM_ERR_NOT_SUPPORTED;
}
} // namespace

int32_t IsPerPortRouting(uint16_t wVendorID, uint16_t wDeviceID)
{
    // The IDs appear twice on purpose: the first pair picks the family, the second pair is the
    // argument list of the slot, which takes no device address.
    return FamilyOr(0, &HalInterface::HalIsPerPortRouting, wVendorID, wDeviceID, wVendorID, wDeviceID);
}

int32_t RouteAddEntry(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t ucPort,
                      uint32_t ulRouteType, uint32_t ulSpecialType)
{
    return FamilyOr(TWFM_ERR_NOT_SUPPORTED, &HalInterface::HalRouteAddEntry, wVendorID, wDeviceID,
                    TWFM_PE_ADDRESS_ARGS, ucTable, wRoutedID, ucPort, ulRouteType, ulSpecialType);
}

// Single entries can be read only through a family implementation; the standard path works on
// whole tables through GetRoutingTable.
int32_t RouteGetEntry(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t* pucPort,
                      uint32_t* pulRouteType, uint32_t* pulSpecialType)
{
    if (!pulSpecialType)
        return TWFM_ERR_INVALID_PARAMETER;
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalRouteGetEntry, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  ucTable, wRoutedID, pucPort, pulRouteType, pulSpecialType))
        return lStatus;
    return TWFM_ERR_NOT_SUPPORTED;
}

int32_t SetDefaultPort(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort)
{
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalSetDefaultPort, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  ucPort))
        return lStatus;
    // Checked before the write so that a device without this register is not written at that
    // offset.
    if ((lStatus = CheckRouteConfig(TWFM_PE_ADDRESS_ARGS)) != 0)
        return lStatus;
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, RioReg::RouteDefaultPort, ucPort);
}

int32_t GetDefaultPort(TWFM_PE_ADDRESS_PARAMS, uint8_t* pucPort)
{
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalGetDefaultPort, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  pucPort))
        return lStatus;
    if (!pucPort)
        return TWFM_ERR_INVALID_PARAMETER;
    uint32_t value = 0;
    if ((lStatus = CheckRouteConfig(TWFM_PE_ADDRESS_ARGS)) != 0 ||
        (lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::RouteDefaultPort, &value)) != 0)
        return lStatus;
    *pucPort = static_cast<uint8_t>(value & 0xFF);
    return 0;
}

// The standard path returns only IDs routed to an existing port, in ascending ID order, so the
// count may be far below the table size and can be 0. Both outputs are set together and only on
// success.
int32_t GetRoutingTable(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t* pulCount, RouteEntry** ppEntries)
{
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalGetRoutingTable, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  ucTable, pulCount, ppEntries))
        return lStatus;
    if (!pulCount || !ppEntries)
        return TWFM_ERR_INVALID_PARAMETER;
    TableShape shape{};
    if ((lStatus = ReadTableShape(TWFM_PE_ADDRESS_ARGS, true, &shape)) != 0)
        return lStatus;
    if (!shape.bExtended)
        DebugPrintf(TWFM_DEBUG_FAMILY, "Loading standard routing table\n");
    std::vector<uint8_t> ports(shape.ulLimit, RioReg::RoutePortUnrouted);
    if ((lStatus = ReadPorts(ucLocalPort, ulDestID, ucHopCount, shape, ports)) != 0)
        return lStatus;
    // Allocated after the device has been read, so a failed read leaves no route list behind. The
    // array is sized for the full ID range, which means the filtered entries below always fit.
    RouteEntry* entries = TWFM_AllocRouteEntries(shape.ulLimit);
    if (!entries)
        return TWFM_ERR_NO_MEMORY;
    uint32_t count = 0;
    // The port comparison removes unrouted and other discard values. On an 8-port switch, an ID
    // with port 3 is kept and one with port 8 or above is skipped.
    for (uint32_t id = 0; id < shape.ulLimit; ++id)
        if (ports[id] < shape.ulNumPorts)
            entries[count++] = RouteEntry{static_cast<uint16_t>(id), ports[id], eTWFM_RouteTypePort, 0};
    *pulCount = count;
    *ppEntries = entries;
    return 0;
}

int32_t PutRoutingTable(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t ulCount, const RouteEntry* pEntries)
{
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalPutRoutingTable, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  ucTable, ulCount, pEntries))
        return lStatus;
    // On the standard path a null list is a request to do nothing and succeeds without device
    // access. A non-null list with count 0 is different: it sets the whole table to unrouted.
    if (!pEntries)
        return 0;
    TableShape shape{};
    if ((lStatus = ReadTableShape(TWFM_PE_ADDRESS_ARGS, false, &shape)) != 0)
        return lStatus;
    // Starting from all unrouted makes this a replacement, not a merge: an ID absent from the list
    // loses its old route.
    std::vector<uint8_t> ports(shape.ulLimit, RioReg::RoutePortUnrouted);
    // Entries that are not plain port routes, or whose ID is beyond the table, are skipped without
    // an error. If an ID appears twice, the later entry wins.
    for (uint32_t i = 0; i < ulCount; ++i)
        if (pEntries[i].ulType == eTWFM_RouteTypePort && pEntries[i].wDestID < shape.ulLimit)
            ports[pEntries[i].wDestID] = pEntries[i].ucPort;
    return WritePorts(ucLocalPort, ulDestID, ucHopCount, shape, ports);
}

int32_t PutEepromRoutingTable(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t ulCount,
                              const RouteEntry* pEntries)
{
    return FamilyOr(TWFM_ERR_NOT_SUPPORTED, &HalInterface::HalPutEepromRoutingTable, wVendorID, wDeviceID,
                    TWFM_PE_ADDRESS_ARGS, ucTable, ulCount, pEntries);
}
