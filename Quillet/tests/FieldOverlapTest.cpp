#include "FieldOverlap.h"

#include "BitField.h"
#include "Register.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{
std::unique_ptr<CBitField> Field(const std::string& name, int32_t first, int32_t last)
{
    auto field = std::make_unique<CBitField>();
    field->SetName(name);
    field->SetBits(first, last);
    return field;
}

CRegister RegisterOf(int32_t width)
{
    CRegister reg;
    reg.SetNumBits(width);
    return reg;
}

// Which fields cover position p (by name, with their slot to tell pieces apart).
std::multiset<std::string> Owners(const CRegister& reg, int32_t p)
{
    std::multiset<std::string> owners;
    for (int32_t i = 0; i < reg.GetNumBitFields(); ++i)
        if (reg.GetBitField(i)->GetFirstBit() <= p && p <= reg.GetBitField(i)->GetLastBit())
            owners.insert(reg.GetBitField(i)->GetName());
    return owners;
}
} // namespace

// Every old field [a, b] against every new field [F, L] in an 8-bit register: afterwards each bit has
// exactly one owner, the new field owns exactly F..L, the old field keeps exactly the rest of a..b, and
// no field leaves the register.
TEST(FieldOverlapTest, EveryPairOfRangesInEightBitsLeavesEachBitOneOwner)
{
    for (int32_t a = 0; a < 8; ++a)
        for (int32_t b = a; b < 8; ++b)
            for (int32_t F = 0; F < 8; ++F)
                for (int32_t L = F; L < 8; ++L)
                {
                    CRegister reg = RegisterOf(8);
                    reg.AddBitField(Field("Old", a, b));
                    ASSERT_TRUE(RefillReservedBits(reg));
                    std::string lines;
                    CRegister result;
                    ASSERT_TRUE(ResolveFieldEdit(reg, *Field("New", F, L), -1, lines, result));
                    for (int32_t p = 0; p < 8; ++p)
                    {
                        const std::multiset<std::string> owners = Owners(result, p);
                        ASSERT_EQ(owners.size(), 1u)
                            << a << ".." << b << " with " << F << ".." << L << " at " << p;
                        const bool inNew = F <= p && p <= L;
                        const bool inOld = a <= p && p <= b;
                        const char* expected = inNew ? "New" : inOld ? "Old" : "Reserved";
                        EXPECT_EQ(*owners.begin(), expected) << a << ".." << b << " with " << F << ".." << L;
                    }
                    for (int32_t i = 0; i < result.GetNumBitFields(); ++i)
                        EXPECT_TRUE(result.GetBitField(i)->FitsWidth(8));
                }
}

TEST(FieldOverlapTest, OneBitAtTheFirstBitOfAWiderFieldShrinksIt)
{
    EXPECT_EQ(ClassifyOverlap(0, 0, 0, 7), EFieldOverlap::KeepEnd);
    // The rest of the table, as the rules read.
    struct Case
    {
        int32_t F, L, a, b;
        EFieldOverlap expected;
    } cases[] = {
        {0, 3, 2, 7, EFieldOverlap::KeepEnd},   {2, 4, 2, 7, EFieldOverlap::KeepEnd},
        {3, 4, 2, 7, EFieldOverlap::Split},     {3, 7, 2, 7, EFieldOverlap::KeepStart},
        {3, 9, 2, 7, EFieldOverlap::KeepStart}, {0, 7, 2, 7, EFieldOverlap::Delete},
        {2, 9, 2, 7, EFieldOverlap::Delete},    {0, 9, 2, 7, EFieldOverlap::Delete},
        {2, 7, 2, 7, EFieldOverlap::Delete},    {8, 9, 2, 7, EFieldOverlap::None},
        {0, 1, 2, 7, EFieldOverlap::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyOverlap(c.F, c.L, c.a, c.b), c.expected)
            << c.F << ".." << c.L << " on " << c.a << ".." << c.b;
}

TEST(FieldOverlapTest, AddingOverAFullReservedFieldSplitsItAndKeepsTheSlotOrder)
{
    CRegister reg;
    ASSERT_TRUE(RefillReservedBits(reg));
    std::string lines;
    CRegister result;
    ASSERT_TRUE(ResolveFieldEdit(reg, *Field("A", 8, 15), -1, lines, result));
    EXPECT_EQ(lines, "Reserved[0..31] will be split.\n");
    ASSERT_EQ(result.GetNumBitFields(), 3);
    EXPECT_EQ(result.GetBitField(0)->GetName(), "A");
    EXPECT_EQ(result.GetBitField(1)->GetFirstBit(), 0);
    EXPECT_EQ(result.GetBitField(1)->GetLastBit(), 7);
    EXPECT_EQ(result.GetBitField(2)->GetFirstBit(), 16);
    EXPECT_EQ(result.GetBitField(2)->GetLastBit(), 31);
}

TEST(FieldOverlapTest, UpdatingAFieldShrinksItsNeighbourAndNamesBitsAsShown)
{
    CRegister reg;
    reg.AddBitField(Field("A", 8, 15));
    reg.AddBitField(Field("B", 0, 7));
    ASSERT_TRUE(RefillReservedBits(reg));
    std::string lines;
    CRegister result;
    ASSERT_TRUE(ResolveFieldEdit(reg, *Field("A", 4, 11), 0, lines, result));
    EXPECT_EQ(lines, "B[0..7] will be shrunk.\n");
    EXPECT_EQ(result.GetBitField(1)->GetLastBit(), 3);

    reg.SetBitOrder(true); // MSB_Hi: bit numbers count from the other end
    ASSERT_TRUE(ResolveFieldEdit(reg, *Field("A", 4, 11), 0, lines, result));
    EXPECT_EQ(lines, "B[31..24] will be shrunk.\n");
}

TEST(FieldOverlapTest, EqualRangeDeletesTheOldField)
{
    CRegister reg;
    reg.AddBitField(Field("B", 0, 7));
    ASSERT_TRUE(RefillReservedBits(reg));
    std::string lines;
    CRegister result;
    ASSERT_TRUE(ResolveFieldEdit(reg, *Field("C", 0, 7), -1, lines, result));
    EXPECT_EQ(lines, "B[0..7] will be deleted.\n");
    EXPECT_EQ(result.GetBitField(0)->GetName(), "C");
    EXPECT_EQ(result.GetBitField(1)->GetName(), "Reserved");
}

TEST(FieldOverlapTest, RefillStaysInsideANarrowRegisterAndKeepsOtherSpellings)
{
    CRegister reg = RegisterOf(8);
    auto mine = Field("RESERVED", 0, 3);
    mine->AddValue("1=set");
    mine->SetAccess(1);
    reg.AddBitField(std::move(mine));
    reg.AddBitField(Field("Reserved", 5, 5));
    ASSERT_TRUE(RefillReservedBits(reg));
    ASSERT_EQ(reg.GetNumBitFields(), 2);
    EXPECT_EQ(reg.GetBitField(0)->GetName(), "RESERVED");
    EXPECT_EQ(reg.GetBitField(0)->GetValues().size(), 1u);
    EXPECT_EQ(reg.GetBitField(1)->GetFirstBit(), 4);
    EXPECT_EQ(reg.GetBitField(1)->GetLastBit(), 7);

    CRegister empty;
    auto only = Field("A", 3, 9);
    empty.AddBitField(std::move(only));
    empty.DeleteBitField(0);
    ASSERT_TRUE(RefillReservedBits(empty));
    ASSERT_EQ(empty.GetNumBitFields(), 1);
    EXPECT_EQ(empty.GetBitField(0)->GetWidth(), 32);
    EXPECT_EQ(empty.GetBitField(0)->GetColor(), 0xFFD3D3D3u);
}

// Only a register that already overlaps (as a hand-written file can) could need more than 32 fields.
TEST(FieldOverlapTest, AnEditThatWouldNeedAThirtyThirdFieldIsRefused)
{
    CRegister reg;
    for (int i = 0; i < 32; ++i)
        reg.AddBitField(Field("F" + std::to_string(i), 0, 31));
    std::string lines;
    CRegister result;
    EXPECT_FALSE(ResolveFieldEdit(reg, *Field("X", 5, 5), -1, lines, result));
}
