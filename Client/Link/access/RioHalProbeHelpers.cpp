// CRioHal's small helpers: whether the host is a probe and its settings block, which ports of a switch
// are trained, and the Tsi500's indirect registers.
#include "RioHal.h"

#include "StatusCodes.h"
#include "StatusText.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>

namespace
{
constexpr uint32_t kHostDevice = 0xFFFFFFFF;
constexpr uint32_t kPriority = 2;
constexpr uint16_t kProbeAssemblyVendor = 0x006A;

constexpr uint32_t kSwitchPortInfoCar = 0x14;
constexpr uint32_t kPortErrorStatus0 = 0x158; // Port 0 Error and Status CSR of the block at 100h
constexpr uint32_t kPortErrorStatusStride = 0x20;
constexpr uint32_t kPortOK = 1u << 1;

constexpr uint16_t kTsi500Vendor = 0x000D;
constexpr uint16_t kTsi500Device = 0x0500;
constexpr uint32_t kTsi500PortStatus = 0x10068;
constexpr uint32_t kTsi500PortStride = 0x20000;
constexpr uint32_t kTsi500TrainedMask = 0xFF800800;
constexpr uint32_t kTsi500Ports = 4;

constexpr uint32_t kIndirectCommand = 0xB7000;
constexpr uint32_t kIndirectStart = 0xB7004;
constexpr uint32_t kIndirectReadData = 0xB7008;
constexpr uint32_t kIndirectWriteData = 0xB700C;
constexpr uint32_t kIndirectBusy = 1u << 16;
constexpr uint32_t kIndirectFailA = 1u << 26;
constexpr uint32_t kIndirectFailB = 1u << 25;
constexpr int kIndirectPolls = 10;

// Packs reg from bit 16 up, the low three bits of block at bit 8, and a fixed low byte; a write
// also sets bit 24. Block 1, reg 0x20 as a write gives 0x0120010A. reg has to stay below 0x100,
// because its ninth bit would land on the write bit.
uint32_t IndirectCommand(uint32_t block, uint32_t reg, bool write)
{
    return ((((reg << 8) | (block & 7)) << 8) | (write ? 0x0100000Au : 0x0Au));
}
} // namespace

// False means either that the identity read failed, which also shows a message, or that the host
// is something else. assemblyId is filled after any successful read, even when the answer is
// false, and may be null.
bool CRioHal::IsProbeHost(uint16_t* assemblyId)
{
    uint16_t id = 0;
    uint16_t vendor = 0;
    const int32_t status = GetAssemblyIdentity(0, kHostDevice, 0, id, vendor);
    if (status != 0)
    {
        ShowMessage(StringPrintf("Unable to obtain assembly information from target system.\n'%s'",
                                 StatusCodeToText(status).c_str()));
        return false;
    }
    if (assemblyId)
        *assemblyId = id;
    return vendor == kProbeAssemblyVendor && (id == 1 || id == 0x200 || id == 0x201);
}

int32_t CRioHal::ProbeSettingsAddress(uint32_t& high, uint32_t& low)
{
    uint16_t id = 0;
    if (!IsProbeHost(&id))
        return TW_ERR_NOT_A_PROBE;
    // IsProbeHost lets only ids 1, 0x200 and 0x201 through, so the all-ones pair is what 0x200 and
    // 0x201 get.
    high = id == 1 ? 0 : 0xFFFFFFFF;
    low = id == 1 ? 0xB003F000 : 0xFFFFFFFF;
    return 0;
}

// buffer must have room for kProbeSettingsSize bytes; a host that is not a probe returns the error
// before any flash access.
int32_t CRioHal::GetProbeSettings(uint8_t* buffer)
{
    uint32_t high = 0;
    uint32_t low = 0;
    const int32_t status = ProbeSettingsAddress(high, low);
    return status != 0 ? status : FlashRead(high, low, buffer, kProbeSettingsSize);
}

int32_t CRioHal::SetProbeSettings(const uint8_t* buffer)
{
    uint32_t high = 0;
    uint32_t low = 0;
    const int32_t status = ProbeSettingsAddress(high, low);
    return status != 0 ? status : FlashWrite(high, low, buffer, kProbeSettingsSize);
}

// A failed Switch Port Information read is not an error: the device then counts as one port.
int32_t CRioHal::ArePortsTrained(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                 uint8_t hopCount, uint32_t& count, bool* trained)
{
    const bool tsi500 = vendorId == kTsi500Vendor && deviceId == kTsi500Device;
    uint32_t ports = kTsi500Ports;
    if (!tsi500)
    {
        uint32_t info = 0;
        MaintRead(localPort, destId, hopCount, kSwitchPortInfoCar, &info, 1, 0, kPriority);
        // The port count is bits 8 to 15: info 0x1203 gives 0x12, so 18 ports. info starts at zero
        // and the floor of 1 keeps the vector from being empty.
        ports = std::max<uint32_t>((info >> 8) & 0xFF, 1);
    }
    std::vector<uint32_t> words(ports);
    // One strided read fetches a status word per port: port 3 is at 0x158 + 3 * 0x20 = 0x1B8, or
    // at 0x70068 on the Tsi500.
    const int32_t status =
        MaintRead(localPort, destId, hopCount, tsi500 ? kTsi500PortStatus : kPortErrorStatus0, words.data(),
                  ports, tsi500 ? kTsi500PortStride : kPortErrorStatusStride, kPriority);
    if (status != 0)
        return status;
    // count comes in as the capacity of trained, so no more flags than that are written. A Tsi500
    // port needs every bit of the mask set, other devices just the one OK bit.
    for (uint32_t i = 0; i < std::min(count, ports); ++i)
        trained[i] =
            tsi500 ? (words[i] & kTsi500TrainedMask) == kTsi500TrainedMask : (words[i] & kPortOK) != 0;
    // On return count is the device's port total, which can exceed the flags written: a capacity
    // of 4 on an 18-port switch fills 4 and returns 18. A count of 0 stays 0.
    if (count != 0)
        count = ports;
    return 0;
}

// Starts a command and waits while the block reports busy; state gets the last status word.
int32_t CRioHal::Tsi500Command(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t command,
                               uint32_t& state)
{
    const uint32_t start = 0x100;
    int32_t status = MaintWrite(localPort, destId, hopCount, kIndirectCommand, &command, 1, 0, kPriority);
    if (status == 0)
        status = MaintWrite(localPort, destId, hopCount, kIndirectStart, &start, 1, 0, kPriority);
    // Seeded as busy so that the loop reads the status at least once; a failed write above skips
    // the loop through status.
    state = kIndirectBusy;
    for (int i = 0; status == 0 && i < kIndirectPolls && (state & kIndirectBusy); ++i)
        status = MaintRead(localPort, destId, hopCount, kIndirectStart, &state, 1, 0, kPriority);
    if (status != 0)
        return status;
    return (state & kIndirectBusy) ? TW_ERR_FLASH_TIMEOUT : 0;
}

int32_t CRioHal::Tsi500WriteIndirect(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t block,
                                     uint32_t reg, uint32_t value)
{
    // Only the low byte is sent, 0x1234 as 0x34, and it must be in the data register before the
    // command starts.
    const uint32_t data = value & 0xFF;
    int32_t status = MaintWrite(localPort, destId, hopCount, kIndirectWriteData, &data, 1, 0, kPriority);
    uint32_t state = 0;
    if (status == 0)
        status = Tsi500Command(localPort, destId, hopCount, IndirectCommand(block, reg, true), state);
    if (status != 0)
        return status;
    // The command can finish and still have failed, so these bits are checked apart from status;
    // fail A wins when both are set.
    if (state & kIndirectFailA)
        return TW_ERR_NO_FLASH;
    return (state & kIndirectFailB) ? TW_ERR_FLASH_PROTECTED : 0;
}

// A block still busy after its polls has no fresh byte: that is the time-out, not a stale value.
int32_t CRioHal::Tsi500ReadIndirect(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t block,
                                    uint32_t reg, uint32_t& value)
{
    uint32_t state = 0;
    int32_t status = Tsi500Command(localPort, destId, hopCount, IndirectCommand(block, reg, false), state);
    uint32_t data = 0;
    if (status == 0)
        status = MaintRead(localPort, destId, hopCount, kIndirectReadData, &data, 1, 0, kPriority);
    // value is left untouched on any failure, so callers must check the status before using it.
    if (status == 0)
        value = data & 0xFF;
    return status;
}
