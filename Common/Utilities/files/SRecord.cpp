/*
 * Converts between a byte image and S-record text. Writing builds the whole text in memory from
 * MakeSRecordLine and sends it to the stream only when every record could be made. Reading takes
 * two passes: ReadRecords checks the fields of all lines and finds the image size, then CopyData
 * fills the image and verifies the checksums. The second pass relies on the first for its bounds.
 */
#include "SRecord.h"

#include "FixedHex.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <istream>
#include <ostream>

namespace
{
constexpr size_t kBytesPerRecord = 16;
constexpr size_t kMaxRecordCount = 0xFFFF;

// The value of digits hexadecimal digits at text[at]; false when one is missing or not a digit.
bool ReadHex(const std::string& text, size_t at, size_t digits, uint32_t& value)
{
    // The length test has to come first, since substr throws when at lies past the end of the
    // text.
    return at + digits <= text.size() && ParseFixedHex(std::string_view(text).substr(at, digits), value);
}

// 0 means that the type carries no data for the image, and ReadRecords skips such a line.
int AddressBytesOfType(char type)
{
    switch (type)
    {
    case '1':
        return 2;
    case '2':
        return 3;
    case '3':
        return 4;
    default:
        return 0;
    }
}

// A data record whose fields have been checked: where its data digits lie and what they must sum to.
struct DataRecord
{
    int line;
    std::string text;
    // The number of bytes after the count field itself: address, data and checksum.
    uint32_t count;
    uint32_t address;
    uint32_t checksum;
    size_t addressBytes;
};

bool Fail(const char* format, int line)
{
    ShowMessage(StringPrintf(format, line));
    return false;
}

// Pass 1 of a line: the count, address and checksum fields, their lengths and the image size limit.
bool CheckFields(DataRecord& record, size_t maxSize, uint64_t& end)
{
    const std::string& text = record.text;
    const size_t addressDigits = 2 * record.addressBytes;
    // The 1 is the checksum byte. Without this lower limit the subtractions that give the number
    // of data bytes would wrap around.
    if (!ReadHex(text, 2, 2, record.count) || record.count < record.addressBytes + 1)
        return Fail("Invalid S Record. Line %d count field is bad.\n", record.line);
    if (!ReadHex(text, 4, addressDigits, record.address))
        return Fail("Invalid S Record. Line %d address field is bad.\n", record.line);
    if (text.size() < 4 + addressDigits + 2 || !ReadHex(text, text.size() - 2, 2, record.checksum))
        return Fail("Invalid S Record. Line %d checksum field is bad.\n", record.line);
    // The 4 characters left out are the type and the count: a count of 13h (19 bytes) needs 38
    // more digits, 42 characters in all.
    if (text.size() - 4 != 2 * size_t(record.count))
        return Fail("Invalid S Record. Line %d count field does not match number of characters.\n",
                    record.line);
    // Computed in 64 bits, since data near address FFFFFFFFh would wrap in 32. A record without
    // data ends at its own address and can still enlarge the image.
    end = uint64_t(record.address) + (record.count - record.addressBytes - 1);
    if (end > maxSize)
        return Fail("Invalid S Record. Line %d reaches beyond the largest image allowed.\n", record.line);
    return true;
}

// Pass 2 of a line: the data bytes into the image, and the checksum over everything the count covers.
bool CopyData(const DataRecord& record, std::vector<uint8_t>& image)
{
    uint32_t sum = record.count;
    // The shifted values keep their higher bits, which does no harm because only the low byte of
    // the sum is compared.
    for (size_t i = 0; i < record.addressBytes; ++i)
        sum += record.address >> (8 * i);
    const size_t dataBytes = record.count - record.addressBytes - 1;
    const size_t first = 4 + 2 * record.addressBytes;
    for (size_t i = 0; i < dataBytes; ++i)
    {
        uint32_t byte = 0;
        if (!ReadHex(record.text, first + 2 * i, 2, byte))
        {
            ShowMessage(
                StringPrintf("Invalid S Record. Line %d data byte %d is bad.\n", record.line, int(i)));
            return false;
        }
        // In range because ReadRecords sized the image to the highest end of any record. Where
        // records overlap, the later line wins.
        image[record.address + i] = uint8_t(byte);
        sum += byte;
    }
    // Count 04, address 0010 and data AB add up to BFh, whose complement gives the checksum 40h.
    if (((~sum) & 0xFFu) != record.checksum)
        return Fail("Invalid S Record. Line %d checksum does not match.\n", record.line);
    return true;
}

bool ReadRecords(std::istream& text, size_t maxSize, std::vector<DataRecord>& records, uint64_t& size)
{
    std::string line;
    for (int number = 1; std::getline(text, line); ++number)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] != 'S')
            return Fail("Invalid S Record. Line %d must begin with 'S'.\n", number);
        const int addressBytes = line.size() > 1 ? AddressBytesOfType(line[1]) : 0;
        if (addressBytes == 0)
            continue;
        DataRecord record{number, line, 0, 0, 0, size_t(addressBytes)};
        uint64_t end = 0;
        if (!CheckFields(record, maxSize, end))
            return false;
        // Records may come in any order, so the size is the largest end seen, not the last.
        size = end > size ? end : size;
        records.push_back(std::move(record));
    }
    return true;
}

std::string HexBytes(uint32_t value, int bytes)
{
    std::string text;
    for (int i = bytes - 1; i >= 0; --i)
        text += StringPrintf("%02X", unsigned(value >> (8 * i)) & 0xFFu);
    return text;
}
} // namespace

std::string MakeSRecordLine(const uint8_t* bytes, size_t count, uint32_t address, int addressBytes)
{
    static const char kTypes[] = {'1', '1', '2', '3'};
    if (addressBytes < 1 || addressBytes > 4)
        return {};
    const int width = addressBytes < 2 ? 2 : addressBytes;
    // The data must not run past the addresses the record type can name, nor the count past one byte.
    const uint64_t addresses = uint64_t(1) << (8 * width);
    // A count of 0 is treated as 1, so that the address itself must fit the type. With two address
    // bytes, 16 bytes at FFF0h just fit and 17 do not.
    if (count + width + 1 > 0xFF || uint64_t(address) + (count ? count : 1) > addresses)
        return {};
    const uint32_t countField = uint32_t(count + width + 1);
    uint32_t sum = countField;
    for (int i = 0; i < width; ++i)
        sum += address >> (8 * i);
    std::string line =
        StringPrintf("S%c%02X", kTypes[addressBytes - 1], unsigned(countField)) + HexBytes(address, width);
    for (size_t i = 0; i < count; ++i)
    {
        line += StringPrintf("%02X", unsigned(bytes[i]));
        sum += bytes[i];
    }
    return line + StringPrintf("%02X\n", unsigned(~sum & 0xFFu));
}

bool WriteSRecords(const uint8_t* bytes, size_t size, std::ostream& text, uint32_t start, int addressBytes)
{
    std::string out;
    size_t records = 0;
    for (size_t at = 0; at < size; at += kBytesPerRecord, ++records)
    {
        const size_t count = size - at < kBytesPerRecord ? size - at : kBytesPerRecord;
        // Tested in 64 bits before the cast below, which would otherwise wrap the address back to
        // the start of the range.
        if (uint64_t(start) + at > 0xFFFFFFFFu)
            return false;
        const std::string line = MakeSRecordLine(bytes + at, count, uint32_t(start + at), addressBytes);
        if (line.empty() || records >= kMaxRecordCount)
            return false;
        out += line;
    }
    // The 3 is this record's own count field: two bytes of record count and one of checksum. Two
    // records give 3 + 0 + 2 = 5 and the line S5030002FA; an empty image gives only S5030000FC.
    const uint32_t sum = 3 + (records >> 8) + (records & 0xFF);
    out += StringPrintf("S503%04X%02X\n", unsigned(records), unsigned(~sum & 0xFFu));
    text << out;
    text.flush();
    return bool(text);
}

bool ReadSRecords(std::istream& text, size_t maxSize, std::vector<uint8_t>& image)
{
    image.clear();
    std::vector<DataRecord> records;
    uint64_t size = 0;
    if (!ReadRecords(text, maxSize, records, size))
        return false;
    // FFh fills the gaps between records. A text without data records gives an empty image and
    // success.
    image.assign(size_t(size), 0xFF);
    for (const DataRecord& record : records)
    {
        if (!CopyData(record, image))
        {
            image.clear();
            return false;
        }
    }
    return true;
}
