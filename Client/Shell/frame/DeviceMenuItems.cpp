/*
 * Finds the extra popup commands of a device in one constant table keyed by vendor and device ID.
 * DeviceMenuItems walks the families in order and copies the items of the first one that lists the
 * device, so a device ID belongs in one family per vendor. The ids 33131 to 33136 repeat constants
 * of ViewCommand and have to change together with them.
 */
#include "DeviceMenuItems.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

bool operator==(const MenuItem& a, const MenuItem& b)
{
    // Texts are compared by content, so neither may be null. Items 33041 and 33042 have the same
    // text and still differ by id.
    return a.id == b.id && std::strcmp(a.text, b.text) == 0;
}

namespace
{
constexpr uint16_t kIdtVendor = 0x0038;
constexpr uint16_t kTundraVendor = 0x000D;

constexpr MenuItem kPerformanceMonitor{33041, "Performance Monitor..."};
constexpr MenuItem kPortQuadMap{33043, "Port/Quad Map..."};

struct DeviceFamily
{
    uint16_t vendorID;
    std::initializer_list<uint16_t> deviceIDs;
    std::initializer_list<MenuItem> items;
};

const DeviceFamily kFamilies[] = {
    {kIdtVendor,
     {0x0310, 0x035A, 0x035B, 0x035C, 0x035D, 0x035E, 0x035F},
     {kPerformanceMonitor, kPortQuadMap}},
    {kIdtVendor,
     {0x0374, 0x0375, 0x0377, 0x0378, 0x0379},
     {kPerformanceMonitor,
      kPortQuadMap,
      {33045, "Port/Lane Mapping and Control..."},
      {33044, "Packet Generator..."},
      {33046, "Packet Trace/Filter..."}}},
    {kIdtVendor,
     {0x80AB},
     {{33131, "PCIe to RapidIO Bridge..."},
      {33132, "RapidIO to PCIe Bridge..."},
      {33133, "DMA Registers..."},
      {33134, "Msg Tx Registers..."},
      {33135, "Msg Rx Registers..."},
      {33136, "Port Status..."}}},
    {kIdtVendor, {0x04F0, 0x0320}, {kPerformanceMonitor}},
    {kTundraVendor, {0x0578, 0x0577, 0x0574}, {{33042, "Performance Monitor..."}}},
};
} // namespace

std::vector<MenuItem> DeviceMenuItems(uint16_t vendorID, uint16_t deviceID)
{
    for (const DeviceFamily& family : kFamilies)
    {
        if (family.vendorID == vendorID &&
            std::ranges::find(family.deviceIDs, deviceID) != family.deviceIDs.end())
        {
            // The copied items point at the table's string literals, which live as long as the
            // program.
            return std::vector<MenuItem>(family.items);
        }
    }
    return {};
}
