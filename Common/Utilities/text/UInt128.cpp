#include "UInt128.h"

CUInt128 CUInt128::operator>>(unsigned n) const
{
    CUInt128 result = *this;
    return result >>= n;
}

// Whole words first, then the bits within a word; 128 or more leaves nothing.
CUInt128& CUInt128::operator>>=(unsigned n)
{
    if (n >= 128)
        return *this = Zero;
    const unsigned words = n / 32, bits = n % 32;
    for (unsigned i = 0; i < 4; ++i)
    {
        const unsigned from = i + words;
        const uint32_t low = from < 4 ? m_words[from] : 0;
        const uint32_t high = from + 1 < 4 ? m_words[from + 1] : 0;
        m_words[i] = bits == 0 ? low : (low >> bits) | (high << (32 - bits));
    }
    return *this;
}

CUInt128 CUInt128::operator<<(unsigned n) const
{
    CUInt128 result = *this;
    return result <<= n;
}

CUInt128& CUInt128::operator<<=(unsigned n)
{
    if (n >= 128)
        return *this = Zero;
    const int words = static_cast<int>(n / 32), bits = static_cast<int>(n % 32);
    for (int i = 3; i >= 0; --i)
    {
        const int from = i - words;
        const uint32_t high = from >= 0 ? m_words[from] : 0;
        const uint32_t low = from >= 1 ? m_words[from - 1] : 0;
        m_words[i] = bits == 0 ? high : (high << bits) | (low >> (32 - bits));
    }
    return *this;
}

CUInt128 CUInt128::operator+(const CUInt128& other) const
{
    CUInt128 result = *this;
    return result += other;
}

CUInt128& CUInt128::operator+=(const CUInt128& other)
{
    uint64_t carry = 0;
    for (std::size_t i = 0; i < 4; ++i)
    {
        const uint64_t sum = uint64_t{m_words[i]} + other.m_words[i] + carry;
        m_words[i] = static_cast<uint32_t>(sum);
        carry = sum >> 32;
    }
    return *this;
}

CUInt128 CUInt128::operator-(const CUInt128& other) const
{
    CUInt128 result = *this;
    return result -= other;
}

CUInt128& CUInt128::operator-=(const CUInt128& other)
{
    uint32_t borrow = 0;
    for (std::size_t i = 0; i < 4; ++i)
    {
        const uint64_t subtrahend = uint64_t{other.m_words[i]} + borrow;
        borrow = m_words[i] < subtrahend ? 1 : 0;
        m_words[i] = static_cast<uint32_t>(m_words[i] - subtrahend);
    }
    return *this;
}

CUInt128 CUInt128::operator-() const
{
    return ~*this + One;
}

CUInt128& CUInt128::operator++()
{
    return *this += One;
}

CUInt128 CUInt128::operator++(int)
{
    const CUInt128 before = *this;
    *this += One;
    return before;
}

CUInt128& CUInt128::operator--()
{
    return *this -= One;
}

CUInt128 CUInt128::operator--(int)
{
    const CUInt128 before = *this;
    *this -= One;
    return before;
}

CUInt128 CUInt128::operator&(const CUInt128& other) const
{
    CUInt128 result = *this;
    return result &= other;
}

CUInt128& CUInt128::operator&=(const CUInt128& other)
{
    for (std::size_t i = 0; i < 4; ++i)
        m_words[i] &= other.m_words[i];
    return *this;
}

CUInt128 CUInt128::operator|(const CUInt128& other) const
{
    CUInt128 result = *this;
    return result |= other;
}

CUInt128& CUInt128::operator|=(const CUInt128& other)
{
    for (std::size_t i = 0; i < 4; ++i)
        m_words[i] |= other.m_words[i];
    return *this;
}

CUInt128 CUInt128::operator^(const CUInt128& other) const
{
    CUInt128 result = *this;
    return result ^= other;
}

CUInt128& CUInt128::operator^=(const CUInt128& other)
{
    for (std::size_t i = 0; i < 4; ++i)
        m_words[i] ^= other.m_words[i];
    return *this;
}

CUInt128 CUInt128::operator~() const
{
    return CUInt128(~m_words[0], ~m_words[1], ~m_words[2], ~m_words[3]);
}

// Schoolbook product of 32-bit words; partial products above word 3 fall away (modulo 2^128).
CUInt128 CUInt128::operator*(const CUInt128& other) const
{
    CUInt128 result;
    for (std::size_t i = 0; i < 4; ++i)
    {
        uint64_t carry = 0;
        for (std::size_t j = 0; i + j < 4; ++j)
        {
            const uint64_t part = uint64_t{m_words[i]} * other.m_words[j] + result.m_words[i + j] + carry;
            result.m_words[i + j] = static_cast<uint32_t>(part);
            carry = part >> 32;
        }
    }
    return result;
}

// Restoring shift-and-subtract: align the divisor under the dividend's top bit, then take one quotient
// bit per step back down. The step count is signed, so a divisor above the dividend runs no steps.
bool CUInt128::Divide(const CUInt128& divisor, CUInt128& quotient, CUInt128* remainder) const
{
    if (divisor.IsZero())
        return false;
    CUInt128 d = divisor, q, r = *this;
    int steps = 0;
    while (d < r && (d.m_words[3] & 0x80000000u) == 0)
    {
        d <<= 1;
        ++steps;
    }
    if (d > r)
    {
        d >>= 1;
        --steps;
    }
    for (int j = 0; j <= steps; ++j)
    {
        q <<= 1;
        if (d <= r)
        {
            r -= d;
            q |= One;
        }
        d >>= 1;
    }
    quotient = q;
    if (remainder != nullptr)
        *remainder = r;
    return true;
}
