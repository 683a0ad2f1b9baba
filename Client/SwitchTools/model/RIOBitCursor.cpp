#include "RIOBitCursor.h"

bool CRIOBitCursor::Write(uint32_t value, int bits)
{
    if (!Fits(bits))
        return false;
    for (int i = bits - 1; i >= 0; --i, ++m_bit)
    {
        const auto mask = static_cast<uint8_t>(0x80u >> (m_bit % 8));
        if ((value >> i) & 1u)
            m_image[m_bit / 8] |= mask;
        else
            m_image[m_bit / 8] &= static_cast<uint8_t>(~mask);
    }
    return true;
}

bool CRIOBitCursor::Read(int bits, uint32_t& value)
{
    if (!Fits(bits))
        return false;
    value = 0;
    for (int i = 0; i < bits; ++i, ++m_bit)
        value = value << 1 | ((m_image[m_bit / 8] >> (7 - m_bit % 8)) & 1u);
    return true;
}
