#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the binary archive form that the editors exchange on the clipboard: little-endian integers,
// one byte per bool, and texts with the archive's length prefix (one byte below 255; FFh and 16 bits
// below FFFEh; else FFh, FFFFh and 32 bits) followed by the bytes without terminator.
class CArchiveWriter
{
public:
    void WriteBool(bool value) { WriteU8(value ? 1 : 0); }
    void WriteU8(uint8_t value) { m_bytes.push_back(value); }
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
    void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
    void WriteU64(uint64_t value);
    void WriteString(const std::string& text);

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};
