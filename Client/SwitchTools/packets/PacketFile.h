#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The packet generator's list file (.tpf): text lines ended by a line feed, "Tarnwick Packet File", "V1.0",
// then one packet per line as its list entry shows it: each image byte as two hexadecimal digits, a blank
// before every fourth byte after the first ("00080100 0800FF00 0060A552").
class CPacketFile
{
public:
    static constexpr const char* kTitle = "Tarnwick Packet File";
    static constexpr const char* kVersion = "V1.0";
    static constexpr size_t kMaxImageBytes = 1024;
    // A list of a few thousand of the largest packets; anything bigger is no packet file.
    static constexpr size_t kMaxFileBytes = 16u << 20;

    // 0, or the format error: 1 no first line, 2 another first line, 3 no second line, 4 another version,
    // 5 an entry that is no packet (kBadLine holds its line number), 6 too large.
    enum Error
    {
        kOk = 0,
        kNoTitle = 1,
        kBadTitle = 2,
        kNoVersion = 3,
        kBadVersion = 4,
        kBadEntry = 5,
        kTooLarge = 6,
    };

    static std::string EntryText(const uint8_t* image, uint32_t length);
    // The pairs of hexadecimal digits of an entry (anything else is skipped), at most kMaxImageBytes.
    static std::vector<uint8_t> EntryBytes(std::string_view text);

    // The entries of a file's text; badLine gets the line of a bad entry. Windows line ends are taken.
    static Error Parse(std::string_view text, std::vector<std::string>& entries, size_t* badLine = nullptr);
    static std::string Format(const std::vector<std::string>& entries);

    // The message of a format error, "" for kOk.
    static std::string ErrorText(Error error, size_t badLine);
};
