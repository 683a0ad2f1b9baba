#pragma once

#include <string_view>

// The detail sentences that follow the status text when a check refuses a call; clients and their
// scripts see them as they stand.
namespace AutomationText
{
constexpr std::string_view kPriority = "Invalid priority.  Must be 0, 1, or 2.";
constexpr std::string_view kReadXferType = "Invalid XferType.  Must be 3.";
constexpr std::string_view kWriteXferType = "Invalid XferType.  Must be 0, 1 or 2.";
constexpr std::string_view kReadWordSize = "Invalid WordSize.  Must be 1, 2 or 4.";
constexpr std::string_view kWriteWordSize = "Invalid WordSize.  Must be 1, 2, or 4.";
constexpr std::string_view kNumBytes = "Invalid NumBytes.  Max allowed is 4096.";
constexpr std::string_view kMode = "Invalid mode.  Must be 1, 2 or 3.";
constexpr std::string_view kWordCount = "VARIANT array size does not match word count.";
constexpr std::string_view kByteCount = "VARIANT array size does not match byte count.";
constexpr std::string_view kTotalByteCount = "VARIANT array size does not match TotalByteCount.";
constexpr std::string_view kNumEntries = "VARIANT array size does not match NumEntries value.";
constexpr std::string_view kTypeI1 = "Invalid VARIANT type.  Expected (VT_BYREF | VT_ARRAY | VT_I1).";
constexpr std::string_view kTypeI2 = "Invalid VARIANT type.  Expected (VT_BYREF | VT_ARRAY | VT_I2).";
constexpr std::string_view kTypeI4 = "Invalid VARIANT type.  Expected (VT_BYREF | VT_ARRAY | VT_I4).";
constexpr std::string_view kTotalMultiple = "Invalid TotalByteCount.  Must be a multiple of 8 bytes.";
constexpr std::string_view kTotalMax = "Invalid TotalByteCount.  Max allowed is 256.";
constexpr std::string_view kPacketRange = "Invalid PacketByteCount.  Must be >0 and <=256.";
constexpr std::string_view kPacketMultiple = "Invalid PacketByteCount.  Must be a multiple of 8 bytes.";
constexpr std::string_view kTotalVsPacket =
    "Incompatible Total/PacketByteCount.  Total must be <= Packet*16.";

// Refusals of this system's own, beyond the checks above.
constexpr std::string_view kArguments = "The arguments do not match the method's inputs.";
constexpr std::string_view kUnknownMethod = "There is no such method.";
constexpr std::string_view kBusy = "Tarnwick is busy with another operation; try again when it has ended.";
constexpr std::string_view kConfigureProbe = "Unable to configure probe dialog.";
constexpr std::string_view kEnableProbe = "Unable to enable probe.";
constexpr std::string_view kDisableProbe = "Unable to disable probe.";
constexpr std::string_view kViewerNotAvailable = "The memory viewer is not available in this Tarnwick.";
constexpr std::string_view kLogFile = "Unable to create the log file; it must be a regular file that can be "
                                      "written (not a link, folder or device).";
} // namespace AutomationText
