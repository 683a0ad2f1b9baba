/*
 * Converts a probe row between its three forms: the fields filled from a search answer, the column
 * texts shown in the target list, and the single line kept in the settings. Saving builds on the
 * column texts, so a change to how an address or ID is displayed also changes the saved form, and
 * the field reader has to follow it. Loading parses that line strictly in order and gives up at
 * the first field that does not convert or fit.
 */
#include "TargetRow.h"

#include "IdentifyReply.h"
#include "ServerInfoRecord.h"
#include "StringPrintf.h"

#include <array>
#include <cctype>
#include <charconv>

namespace
{
constexpr std::array<const char*, TARGET_COLUMN_COUNT> kTitles = {
    "IP Address", "Device ID", "Vendor ID", "Shrt DestID", "Long DestID", "Prot", "Status"};

// Status byte of a search answer: the status and protocol columns.
struct StatusText
{
    uint8_t status;
    const char* statusText;
    const char* protocol;
};
// A status byte with no entry here is shown by Fill as "Unknown" with protocol "?".
constexpr StatusText kStatusTexts[] = {
    {IdentifyReply::STATUS_READY_TCP, "Ready", "TCP"},
    {IdentifyReply::STATUS_READY_UDP, "Ready", "UDP"},
    {IdentifyReply::STATUS_BUSY, "Busy", ""},
    {IdentifyReply::STATUS_NOT_AVAILABLE, "Not Avail", ""},
};

// Reads the saved form field by field, as scanf would with that format, but with every number
// bounded: a field that does not fit fails instead of wrapping.
class CFieldReader
{
public:
    explicit CFieldReader(const std::string& text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    bool Number(int base, uint32_t limit, uint32_t& value)
    {
        SkipSpace();
        uint64_t wide = 0;
        // from_chars takes neither leading space nor a sign for an unsigned value, so "-1" fails
        // rather than wrapping. Too many digits for 64 bits give an error, and 65536 against a
        // limit of 0xFFFF is refused by the second test. The position moves only on success.
        const auto [next, error] = std::from_chars(m_p, m_end, wide, base);
        if (error != std::errc() || wide > limit)
            return false;
        m_p = next;
        value = static_cast<uint32_t>(wide);
        return true;
    }
    bool SignedNumber(int32_t& value)
    {
        SkipSpace();
        // from_chars accepts a minus sign but not a plus, so a plus is stepped over here.
        const char* start = m_p < m_end && *m_p == '+' ? m_p + 1 : m_p;
        const auto [next, error] = std::from_chars(start, m_end, value);
        m_p = next;
        return error == std::errc();
    }
    bool Literal(char c)
    {
        // No space is skipped before a literal: "10 .0.0.1" is refused, while "10. 0.0.1" reads,
        // because Number skips it.
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }
    bool Char(char& c)
    {
        SkipSpace();
        if (m_p == m_end)
            return false;
        c = *m_p++;
        return true;
    }

private:
    void SkipSpace()
    {
        while (m_p < m_end && std::isspace(static_cast<unsigned char>(*m_p)))
            ++m_p;
    }
    const char* m_p;
    const char* m_end;
};

bool ReadAddress(CFieldReader& in, uint32_t& address)
{
    address = 0;
    for (int i = 0; i < 4; ++i)
    {
        uint32_t byte = 0;
        if ((i > 0 && !in.Literal('.')) || !in.Number(10, 0xFF, byte))
            return false;
        address = address << 8 | byte;
    }
    return true;
}

bool ReadHexId(CFieldReader& in, uint16_t& id)
{
    uint32_t value = 0;
    // The hex conversion stops at the "h" by itself, as that is no hex digit; the suffix is then
    // required, so "1A2B" without it fails.
    if (!in.Number(16, 0xFFFF, value) || !in.Literal('h'))
        return false;
    id = static_cast<uint16_t>(value);
    return true;
}
} // namespace

std::string FormatIPv4(uint32_t address)
{
    // Shifts bind tighter than &, so each byte is moved down first and masked afterwards.
    return StringPrintf("%u.%u.%u.%u", address >> 24, address >> 16 & 0xFF, address >> 8 & 0xFF,
                        address & 0xFF);
}

const char* TargetRow::ColumnTitle(int column)
{
    return column >= 0 && column < TARGET_COLUMN_COUNT ? kTitles[static_cast<size_t>(column)] : "";
}

std::string TargetRow::ColumnText(int column) const
{
    switch (column)
    {
    case TARGET_COLUMN_ADDRESS:
        return FormatIPv4(address);
    case TARGET_COLUMN_DEVICE_ID:
        return StringPrintf("%04Xh", deviceId);
    case TARGET_COLUMN_VENDOR_ID:
        return StringPrintf("%04Xh", vendorId);
    case TARGET_COLUMN_SMALL_DEST_ID:
        return std::to_string(smallDestId);
    case TARGET_COLUMN_LARGE_DEST_ID:
        return largeDestId ? std::to_string(*largeDestId) : "X";
    case TARGET_COLUMN_PROTOCOL:
        return protocol;
    case TARGET_COLUMN_STATUS:
        return status;
    default:
        return {};
    }
}

void TargetRow::Fill(const ServerInfoRecord& record, uint8_t statusByte)
{
    deviceId = record.deviceId;
    vendorId = record.vendorId;
    smallDestId = record.smallDestId;
    // Cleared first, so that a row filled a second time does not keep a large ID that the new
    // answer lacks.
    largeDestId.reset();
    if (record.largeDestIdPresent != 0)
        largeDestId = record.largeDestId;
    status = "Unknown";
    protocol = "?";
    for (const StatusText& entry : kStatusTexts)
        if (entry.status == statusByte)
        {
            status = entry.statusText;
            protocol = entry.protocol;
        }
}

std::string TargetRow::SavedText() const
{
    return StringPrintf("%s %s %s %s %c %s %d", ColumnText(TARGET_COLUMN_ADDRESS).c_str(),
                        ColumnText(TARGET_COLUMN_DEVICE_ID).c_str(),
                        ColumnText(TARGET_COLUMN_VENDOR_ID).c_str(),
                        ColumnText(TARGET_COLUMN_SMALL_DEST_ID).c_str(), largeDestId ? 'Y' : 'N',
                        largeDestId ? std::to_string(*largeDestId).c_str() : "65535", IsUdp() ? 1 : 0);
}

std::optional<TargetRow> TargetRow::FromSavedText(const std::string& text)
{
    CFieldReader in(text);
    TargetRow row;
    uint32_t small = 0;
    uint32_t large = 0;
    char present = 0;
    int32_t udp = 0;
    // Evaluation runs left to right and each call moves the reader on, so this order must match
    // SavedText.
    if (!ReadAddress(in, row.address) || !ReadHexId(in, row.deviceId) || !ReadHexId(in, row.vendorId) ||
        !in.Number(10, 0xFFFF, small) || !in.Char(present) || !in.Number(10, 0xFFFF, large) ||
        !in.SignedNumber(udp))
        return std::nullopt;
    row.smallDestId = static_cast<uint16_t>(small);
    // The large ID must read and fit even when it is not used; any letter other than Y leaves it
    // absent.
    if (present == 'Y')
        row.largeDestId = static_cast<uint16_t>(large);
    // The saved flag knows only UDP or not, so a row saved with protocol "" or "?" comes back as
    // "TCP".
    row.protocol = udp == 1 ? "UDP" : "TCP";
    return row;
}
