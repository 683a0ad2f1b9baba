/*
 * Builds the archive bytes in memory, each wider integer as two narrower writes with the low half
 * first, so 1234h becomes 34 12.
 */
#include "ArchiveWriter.h"

void CArchiveWriter::WriteU16(uint16_t value)
{
    WriteU8(static_cast<uint8_t>(value));
    WriteU8(static_cast<uint8_t>(value >> 8));
}

void CArchiveWriter::WriteU32(uint32_t value)
{
    WriteU16(static_cast<uint16_t>(value));
    WriteU16(static_cast<uint16_t>(value >> 16));
}

void CArchiveWriter::WriteU64(uint64_t value)
{
    WriteU32(static_cast<uint32_t>(value));
    WriteU32(static_cast<uint32_t>(value >> 32));
}

void CArchiveWriter::WriteString(const std::string& text)
{
    const size_t length = text.size();
    // FFh is the escape to the longer forms, so a 255-byte text already needs 16 bits; FFFEh is
    // kept out of the 16-bit form because CArchiveReader refuses it there.
    if (length < 0xFF)
    {
        WriteU8(static_cast<uint8_t>(length));
    }
    else if (length < 0xFFFE)
    {
        WriteU8(0xFF);
        WriteU16(static_cast<uint16_t>(length));
    }
    else
    {
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(static_cast<uint32_t>(length));
    }
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}
