#include "PacketFile.h"

#include "StringPrintf.h"

#include <cctype>

namespace
{
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// A stored entry holds hexadecimal digits in whole bytes and blanks, and no more than one image.
bool IsEntry(std::string_view line)
{
    size_t digits = 0;
    for (char c : line)
    {
        if (c == ' ' || c == '\t')
            continue;
        if (HexValue(c) < 0)
            return false;
        ++digits;
    }
    return digits % 2 == 0 && digits / 2 <= CPacketFile::kMaxImageBytes;
}

std::string_view NextLine(std::string_view& text, bool& present)
{
    present = !text.empty();
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}
} // namespace

std::string CPacketFile::EntryText(const uint8_t* image, uint32_t length)
{
    std::string text;
    for (uint32_t i = 0; i < length; ++i)
    {
        if (i > 0 && i % 4 == 0)
            text += ' ';
        text += StringPrintf("%02X", image[i]);
    }
    return text;
}

std::vector<uint8_t> CPacketFile::EntryBytes(std::string_view text)
{
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char c : text)
    {
        const int digit = HexValue(c);
        if (digit < 0)
            continue;
        if (high < 0)
        {
            high = digit;
            continue;
        }
        if (bytes.size() == kMaxImageBytes)
            break;
        bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
        high = -1;
    }
    return bytes;
}

CPacketFile::Error CPacketFile::Parse(std::string_view text, std::vector<std::string>& entries,
                                      size_t* badLine)
{
    entries.clear();
    if (text.size() > kMaxFileBytes)
        return kTooLarge;
    bool present = false;
    const std::string_view title = NextLine(text, present);
    if (!present)
        return kNoTitle;
    if (title != kTitle)
        return kBadTitle;
    const std::string_view version = NextLine(text, present);
    if (!present)
        return kNoVersion;
    if (version != kVersion)
        return kBadVersion;
    for (size_t number = 3; !text.empty(); ++number)
    {
        const std::string_view line = NextLine(text, present);
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue; // a blank line holds no packet
        if (!IsEntry(line))
        {
            entries.clear();
            if (badLine)
                *badLine = number;
            return kBadEntry;
        }
        entries.emplace_back(line);
    }
    return kOk;
}

std::string CPacketFile::Format(const std::vector<std::string>& entries)
{
    std::string text = std::string(kTitle) + "\n" + kVersion + "\n";
    for (const std::string& entry : entries)
        text += entry + "\n";
    return text;
}

std::string CPacketFile::ErrorText(Error error, size_t badLine)
{
    switch (error)
    {
    case kOk:
        return "";
    case kBadEntry:
        return StringPrintf("Invalid packet file format. [5]\n\nLine %zu is not a packet.", badLine);
    case kTooLarge:
        return StringPrintf("Invalid packet file format. [6]\n\nA packet file holds at most %zu MiB.",
                            kMaxFileBytes >> 20);
    default:
        return StringPrintf("Invalid packet file format. [%d]", static_cast<int>(error));
    }
}
