#include "UInt128.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

using Native = unsigned __int128;

Native ToNative(const CUInt128& v)
{
    Native n = 0;
    for (int i = 3; i >= 0; --i)
        n = (n << 32) | v.Word(i);
    return n;
}

CUInt128 FromNative(Native n)
{
    return CUInt128(static_cast<uint32_t>(n), static_cast<uint32_t>(n >> 32), static_cast<uint32_t>(n >> 64),
                    static_cast<uint32_t>(n >> 96));
}

// Operands of every size, so that carries, borrows and divisor alignment meet short and long values,
// with the all-ones and top-bit words that break word loops.
CUInt128 RandomOperand(std::mt19937_64& random)
{
    Native n = (Native{random()} << 64) | random();
    const unsigned width = static_cast<unsigned>(random() % 129);
    n = width == 128 ? n : n & ((Native{1} << width) - 1);
    switch (random() % 8)
    {
    case 0:
        return FromNative(~Native{0} >> (random() % 128));
    case 1:
        return FromNative(Native{1} << (random() % 128));
    default:
        return FromNative(n);
    }
}

} // namespace

TEST(UInt128, MatchesTheCompilersIntegerOnRandomOperands)
{
    std::mt19937_64 random(20261218);
    for (int round = 0; round < 3000; ++round)
    {
        const CUInt128 a = RandomOperand(random), b = RandomOperand(random);
        const Native na = ToNative(a), nb = ToNative(b);
        const unsigned shift = static_cast<unsigned>(random() % 140);
        SCOPED_TRACE(testing::Message() << "round " << round);

        EXPECT_EQ(ToNative(a + b), na + nb);
        EXPECT_EQ(ToNative(a - b), na - nb);
        EXPECT_EQ(ToNative(a * b), na * nb);
        EXPECT_EQ(ToNative(a & b), na & nb);
        EXPECT_EQ(ToNative(a | b), na | nb);
        EXPECT_EQ(ToNative(a ^ b), na ^ nb);
        EXPECT_EQ(ToNative(~a), ~na);
        EXPECT_EQ(ToNative(-a), -na);
        EXPECT_EQ(ToNative(a << shift), shift >= 128 ? 0 : na << shift);
        EXPECT_EQ(ToNative(a >> shift), shift >= 128 ? 0 : na >> shift);
        EXPECT_EQ(a < b, na < nb);
        EXPECT_EQ(a >= b, na >= nb);
        EXPECT_EQ(a == b, na == nb);

        CUInt128 sum = a, inc = a, dec = a;
        sum += b;
        ++inc;
        --dec;
        EXPECT_EQ(ToNative(sum), na + nb);
        EXPECT_EQ(ToNative(inc), na + 1);
        EXPECT_EQ(ToNative(dec), na - 1);

        CUInt128 quotient, remainder;
        if (nb != 0)
        {
            ASSERT_TRUE(a.Divide(b, quotient, &remainder));
            EXPECT_EQ(ToNative(quotient), na / nb);
            EXPECT_EQ(ToNative(remainder), na % nb);
        }
    }
}

TEST(UInt128, EdgesOfTheWords)
{
    const CUInt128 allOnes(~0u, ~0u, ~0u, ~0u);
    EXPECT_EQ(CUInt128(), CUInt128::Zero);
    EXPECT_EQ(CUInt128(0xFFFFFFFFu) + CUInt128::One, CUInt128(0, 1, 0, 0));
    EXPECT_EQ(allOnes + CUInt128::One, CUInt128::Zero);
    EXPECT_EQ(CUInt128::Zero - CUInt128::One, allOnes);
    EXPECT_EQ(CUInt128(0x80000000u) << 1, CUInt128(0, 1, 0, 0));
    EXPECT_EQ(CUInt128(0, 1, 0, 0) >> 1, CUInt128(0x80000000u));
    EXPECT_GT(CUInt128(0, 0, 0, 1), CUInt128(~0u, ~0u, ~0u, 0));
    // A huge count must not take a step per bit.
    EXPECT_EQ(allOnes << 0xFFFFFFFFu, CUInt128::Zero);
    EXPECT_EQ(allOnes >> 128, CUInt128::Zero);

    CUInt128 value(5);
    EXPECT_EQ(value++, CUInt128(5));
    EXPECT_EQ(value, CUInt128(6));
}

TEST(UInt128, DivisionCases)
{
    struct Case
    {
        CUInt128 dividend, divisor, quotient, remainder;
    };
    const CUInt128 top(0, 0, 0, 0x80000000u);
    const Case cases[] = {
        {CUInt128(100), CUInt128(7), CUInt128(14), CUInt128(2)},
        {CUInt128(6), CUInt128(9), CUInt128(0), CUInt128(6)},
        {CUInt128(0), CUInt128(9), CUInt128(0), CUInt128(0)},
        {CUInt128(1, 2, 3, 4), CUInt128(1), CUInt128(1, 2, 3, 4), CUInt128(0)},
        {CUInt128(~0u, ~0u, ~0u, ~0u), top, CUInt128(1), CUInt128(~0u, ~0u, ~0u, 0x7FFFFFFFu)},
        {top, top, CUInt128(1), CUInt128(0)},
    };
    for (const Case& c : cases)
    {
        CUInt128 quotient, remainder;
        ASSERT_TRUE(c.dividend.Divide(c.divisor, quotient, &remainder));
        EXPECT_EQ(quotient, c.quotient);
        EXPECT_EQ(remainder, c.remainder);
    }
}

TEST(UInt128, DivisionByZeroFailsAndWritesNothing)
{
    CUInt128 quotient(7), remainder(8);
    EXPECT_FALSE(CUInt128(100).Divide(CUInt128::Zero, quotient, &remainder));
    EXPECT_EQ(quotient, CUInt128(7));
    EXPECT_EQ(remainder, CUInt128(8));
}
