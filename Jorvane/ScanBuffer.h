#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Bits of one scan, filled from bit 0 of byte 0 upwards. A value of n bits is appended least
// significant bit first; reading walks the same way from a cursor.
class CScanBuffer
{
public:
    CScanBuffer() = default;
    explicit CScanBuffer(std::vector<uint8_t> bytes, uint32_t bitCount);

    void Append(uint64_t value, uint32_t width);
    void AppendOnes(uint32_t count);
    void AppendZeros(uint32_t count);

    // Reads the next width bits (at most 64); bits past the end read as 0.
    uint64_t Take(uint32_t width);
    void Skip(uint32_t count) { m_cursor += count; }

    bool Bit(uint32_t index) const;
    uint32_t BitCount() const { return m_bitCount; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    // Room for the bits of a scan of the same length (the output of a shift).
    std::vector<uint8_t> OutputSpace() const { return std::vector<uint8_t>(m_bytes.size() + 1, 0); }

private:
    void AppendBit(bool bit);

    std::vector<uint8_t> m_bytes;
    uint32_t m_bitCount = 0;
    uint32_t m_cursor = 0;
};
