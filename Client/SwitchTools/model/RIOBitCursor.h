#pragma once

#include <cstdint>

// Writes and reads bit fields in a packet image, most significant bit first. Nothing passes the end
// of the image: a write or read that would fails and leaves the cursor where it was.
class CRIOBitCursor
{
public:
    CRIOBitCursor(uint8_t* image, uint32_t size) : m_image(image), m_size(size) {}

    // Writes the low bits of value, bit bits - 1 first.
    bool Write(uint32_t value, int bits);
    bool Read(int bits, uint32_t& value);

    uint32_t BitPosition() const { return m_bit; }
    // Whole bytes written or read so far.
    uint32_t WholeBytes() const { return m_bit / 8; }
    // Bytes begun so far.
    uint32_t BytesBegun() const { return (m_bit + 7) / 8; }

private:
    bool Fits(int bits) const
    {
        return bits >= 0 && m_bit + static_cast<uint64_t>(bits) <= uint64_t{m_size} * 8;
    }

    uint8_t* m_image;
    uint32_t m_size;
    uint32_t m_bit = 0;
};
