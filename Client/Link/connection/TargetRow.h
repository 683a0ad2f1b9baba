#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct ServerInfoRecord;

// The columns of the connection dialog's target list, in order.
enum TargetColumn : int
{
    TARGET_COLUMN_ADDRESS,
    TARGET_COLUMN_DEVICE_ID,
    TARGET_COLUMN_VENDOR_ID,
    TARGET_COLUMN_SMALL_DEST_ID,
    TARGET_COLUMN_LARGE_DEST_ID,
    TARGET_COLUMN_PROTOCOL,
    TARGET_COLUMN_STATUS,
    TARGET_COLUMN_COUNT,
};

// One probe of the target list: found by the search or loaded from the saved list.
struct TargetRow
{
    uint32_t address = 0; // IPv4, host order
    uint16_t deviceId = 0;
    uint16_t vendorId = 0;
    uint16_t smallDestId = 0;
    std::optional<uint16_t> largeDestId; // none: shown as "X"
    std::string protocol;                // "TCP", "UDP", "" or "?"
    std::string status;                  // empty for a row from the saved list

    static const char* ColumnTitle(int column);
    std::string ColumnText(int column) const;
    bool IsUdp() const { return protocol == "UDP"; }

    // Device and vendor IDs, destination IDs, protocol and status from a search answer.
    void Fill(const ServerInfoRecord& record, uint8_t status);

    // The saved form, "%s %s %s %s %c %s %d": the texts of the first five columns, Y or N for the
    // large ID, the large ID (65535 when absent) and 1 for UDP, else 0.
    std::string SavedText() const;
    // A saved row, read as "%u.%u.%u.%u %xh %xh %u %c %u %d": taken only when all ten fields convert
    // and fit (address bytes 0-255, IDs 0-FFFFh); what follows the tenth field is ignored.
    static std::optional<TargetRow> FromSavedText(const std::string& text);
};

// "%d.%d.%d.%d", most significant byte first.
std::string FormatIPv4(uint32_t address);
