/*
 * Packs scan bits into bytes and reads them back as values, keeping just enough bytes for the bit
 * count. Appending works at the end, while Take moves a separate cursor.
 */
#include "ScanBuffer.h"

CScanBuffer::CScanBuffer(std::vector<uint8_t> bytes, uint32_t bitCount)
    : m_bytes(std::move(bytes)), m_bitCount(bitCount)
{
    m_bytes.resize((bitCount + 7) / 8, 0);
}

void CScanBuffer::AppendBit(bool bit)
{
    if (m_bitCount % 8 == 0)
        m_bytes.push_back(0);
    if (bit)
        m_bytes.back() = static_cast<uint8_t>(m_bytes.back() | (1u << (m_bitCount % 8)));
    ++m_bitCount;
}

void CScanBuffer::Append(uint64_t value, uint32_t width)
{
    // Bits from 64 up are zeros, which also avoids an undefined shift.
    for (uint32_t i = 0; i < width; ++i)
        AppendBit(i < 64 && ((value >> i) & 1u) != 0);
}

void CScanBuffer::AppendOnes(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        AppendBit(true);
}

void CScanBuffer::AppendZeros(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        AppendBit(false);
}

bool CScanBuffer::Bit(uint32_t index) const
{
    return index < m_bitCount && ((m_bytes[index / 8] >> (index % 8)) & 1u) != 0;
}

uint64_t CScanBuffer::Take(uint32_t width)
{
    uint64_t value = 0;
    for (uint32_t i = 0; i < width && i < 64; ++i)
        if (Bit(m_cursor + i))
            value |= uint64_t{1} << i;
    // The cursor moves by the full width, even past the end.
    m_cursor += width;
    return value;
}
