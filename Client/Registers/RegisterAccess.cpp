/*
 * Moves one register value to or from a device, choosing the route by the entry: indirect calls
 * for I2C registers, memory or data transactions for IO registers, maintenance transactions for
 * the rest. Read and Write first turn away unsupported devices, then call the HAL, and show a
 * message for a non-zero status. The object keeps only a reference to the HAL, which must outlive
 * it.
 */
#include "RegisterAccess.h"

#include "ByteOrder.h"
#include "PEPrimitive.h"
#include "RioHal.h"
#include "StatusCodes.h"
#include "StatusText.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <cstring>

namespace
{
constexpr uint32_t kHostDestID = 0xFFFFFFFF;
constexpr int32_t kRioError = -305;
constexpr const char* kRoutingHint =
    "This error is often caused by invalid routing tables.  Please ensure that you have either generated "
    "and downloaded routing tables, or you have uploaded existing routing tables.";

constexpr uint16_t kTsi500Vendor = 0x000D;
constexpr uint16_t kTsi500Device = 0x0500;

// Indirect (I2C) registers are reached only on the Tsi500; any other device says so instead of
// silently doing nothing.
bool ReportUnsupported(const OpenRegisterEntry& entry)
{
    // An indirect entry without a PE counts as unsupported, because its identity cannot be
    // checked. A true result means the user has already been told, so callers just return.
    if (entry.AccessKind == kAccessRapidIO ||
        (entry.PE && entry.PE->VendorID == kTsi500Vendor && entry.PE->DeviceID == kTsi500Device))
        return false;
    ShowMessage("Indirect (I2C) register access is not supported for this device.", MB_OK | MB_ICONERROR);
    return true;
}

} // namespace

int32_t CRegisterAccess::ReadIndirect(const OpenRegisterEntry& entry, const PEAddress& address,
                                      uint32_t& value)
{
    // The flat offset is split into a 256-byte block and a position in it: 0x1234 becomes 0x12 and
    // 0x34. Write splits it the same way.
    int32_t status = m_hal.Tsi500ReadIndirect(0, address.destId, address.hopCount, entry.Offset / 256,
                                              entry.Offset % 256, value);
    // Only the low byte is register content, matching the mask Write applies before sending.
    value &= 0xFF;
    return status;
}

std::string CRegisterAccess::ReadFailureText(int32_t status, const char* action) const
{
    std::string statusText = StatusCodeToText(status);
    // Status codes are negative and shown without the sign, so -305 reads "Error 305". Only that
    // code gets the routing hint; the HAL's report is added when it can be fetched and is not
    // empty.
    if (status != kRioError)
        return StringPrintf("Error %d (%s) encountered when %s.", -status, statusText.c_str(), action);
    std::string report;
    if (m_hal.GetRioErrorText(report) == 0 && !report.empty())
        return StringPrintf(
            "Error %d (%s) encountered when %s.  Additional information follows:\r\n\r\n%s\r\n\r\n%s",
            -status, statusText.c_str(), action, report.c_str(), kRoutingHint);
    return StringPrintf("Error %d (%s) encountered when %s.\r\n\r\n%s", -status, statusText.c_str(), action,
                        kRoutingHint);
}

int32_t CRegisterAccess::ReadIO(const OpenRegisterEntry& entry, const PEAddress& address, uint32_t& value)
{
    uint8_t bytes[4] = {};
    // The host is addressed by its local address, any other device by its RapidIO address. The
    // halves go separately: 0x123456789 gives high 0x1 and low 0x23456789.
    uint64_t where = address.destId == kHostDestID ? entry.LocalAddr : entry.RIOAddr;
    auto high = static_cast<uint32_t>(where >> 32);
    auto low = static_cast<uint32_t>(where);
    if (address.destId == kHostDestID)
    {
        int32_t status = m_hal.MemoryRead(high, low, 1, 4, bytes);
        // Host memory is copied in the host's own byte order, while data from a remote device is
        // big-endian: bytes 12 34 56 78 there load as 0x12345678.
        std::memcpy(&value, bytes, sizeof value);
        return status;
    }
    int32_t status = m_hal.DataRead(0, address.destId, high, low, 3, 0, bytes, 4);
    value = LoadBe32(bytes);
    return status;
}

int32_t CRegisterAccess::WriteIO(const OpenRegisterEntry& entry, const PEAddress& address, uint32_t value)
{
    uint8_t bytes[4];
    uint64_t where = address.destId == kHostDestID ? entry.LocalAddr : entry.RIOAddr;
    auto high = static_cast<uint32_t>(where >> 32);
    auto low = static_cast<uint32_t>(where);
    if (address.destId == kHostDestID)
    {
        // The byte order on each branch must mirror ReadIO, or a value written would read back
        // with its bytes swapped on a little-endian host.
        std::memcpy(bytes, &value, sizeof value);
        return m_hal.MemoryWrite(high, low, 1, 4, bytes);
    }
    StoreBe32(bytes, value);
    return m_hal.DataWrite(0, address.destId, high, low, 1, 0, bytes, 4);
}

bool CRegisterAccess::Read(const OpenRegisterEntry& entry, const PEAddress& address, uint32_t& value,
                           const char* action)
{
    if (ReportUnsupported(entry))
        return false;
    // Tested before IO, so an I2C entry goes by its offset whatever its IO flag says.
    if (entry.AccessKind == kAccessI2C)
    {
        int32_t status = ReadIndirect(entry, address, value);
        if (status != 0)
            ShowMessage("Read-back failed.\n\n" + StatusCodeToText(status), MB_OK | MB_ICONERROR);
        return status == 0;
    }
    // The IO and indirect paths assign value even when the call fails, so callers may use it only
    // after a true result.
    int32_t status =
        entry.IO ? ReadIO(entry, address, value)
                 : m_hal.MaintRead(0, address.destId, address.hopCount, entry.Offset, &value, 1, 4, 2);
    if (status == 0)
        return true;
    ShowMessage(ReadFailureText(status, action), MB_OK | MB_ICONERROR);
    return false;
}

bool CRegisterAccess::Write(const OpenRegisterEntry& entry, const PEAddress& address, uint32_t value)
{
    if (ReportUnsupported(entry))
        return false;
    // Nothing is read back and the PE's stored value is left alone; a caller that wants
    // confirmation follows up with Read and kReadingBack.
    int32_t status =
        entry.AccessKind == kAccessI2C
            ? m_hal.Tsi500WriteIndirect(0, address.destId, address.hopCount, entry.Offset / 256,
                                        entry.Offset % 256, value & 0xFF)
        : entry.IO ? WriteIO(entry, address, value)
                   : m_hal.MaintWrite(0, address.destId, address.hopCount, entry.Offset, &value, 1, 4, 2);
    if (status == 0)
        return true;
    ShowMessage(StringPrintf("Unable to update register.\nRapidIO HAL Error %d", status),
                MB_OK | MB_ICONERROR);
    return false;
}
