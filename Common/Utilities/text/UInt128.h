#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>

// An unsigned integer of 128 bits for fields and entries wider than 64 bits, held as four 32-bit words
// with word 0 the least significant. All arithmetic is modulo 2^128.
class CUInt128
{
public:
    // Zero: an unset value would be read by callers that forget to assign.
    constexpr CUInt128() = default;
    constexpr CUInt128(uint32_t value) : m_words{value, 0, 0, 0} {}
    // Least significant word first, as the words are stored.
    constexpr CUInt128(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) : m_words{w0, w1, w2, w3} {}

    static const CUInt128 Zero;
    static const CUInt128 One;

    constexpr uint32_t Word(int index) const { return m_words[static_cast<std::size_t>(index)]; }
    constexpr void SetWord(int index, uint32_t value) { m_words[static_cast<std::size_t>(index)] = value; }
    // The low 64 bits.
    constexpr uint64_t Low64() const { return (static_cast<uint64_t>(m_words[1]) << 32) | m_words[0]; }
    constexpr bool IsZero() const { return (m_words[0] | m_words[1] | m_words[2] | m_words[3]) == 0; }

    // Logical shifts; a shift of 128 or more gives 0.
    CUInt128 operator>>(unsigned n) const;
    CUInt128& operator>>=(unsigned n);
    CUInt128 operator<<(unsigned n) const;
    CUInt128& operator<<=(unsigned n);

    CUInt128 operator+(const CUInt128& other) const;
    CUInt128& operator+=(const CUInt128& other);
    CUInt128 operator-(const CUInt128& other) const;
    CUInt128& operator-=(const CUInt128& other);
    // Two's complement.
    CUInt128 operator-() const;
    CUInt128& operator++();
    CUInt128 operator++(int);
    CUInt128& operator--();
    CUInt128 operator--(int);

    CUInt128 operator&(const CUInt128& other) const;
    CUInt128& operator&=(const CUInt128& other);
    CUInt128 operator|(const CUInt128& other) const;
    CUInt128& operator|=(const CUInt128& other);
    CUInt128 operator^(const CUInt128& other) const;
    CUInt128& operator^=(const CUInt128& other);
    CUInt128 operator~() const;

    CUInt128 operator*(const CUInt128& other) const;

    // Quotient and optional remainder of this / divisor. A zero divisor returns false and writes
    // nothing, so callers handle it as any other failed entry.
    [[nodiscard]] bool Divide(const CUInt128& divisor, CUInt128& quotient,
                              CUInt128* remainder = nullptr) const;

    friend constexpr bool operator==(const CUInt128&, const CUInt128&) = default;
    friend constexpr std::strong_ordering operator<=>(const CUInt128& a, const CUInt128& b)
    {
        for (int i = 3; i >= 0; --i)
            if (a.Word(i) != b.Word(i))
                return a.Word(i) <=> b.Word(i);
        return std::strong_ordering::equal;
    }

private:
    std::array<uint32_t, 4> m_words{};
};

inline constexpr CUInt128 CUInt128::Zero{};
inline constexpr CUInt128 CUInt128::One{1};
