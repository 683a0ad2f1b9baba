#include "NegatedStatus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(NegatedStatus, EveryCodeIncludingTheMostNegative)
{
    static_assert(NegatedStatus(std::numeric_limits<int32_t>::min()) == 2147483648LL);
    EXPECT_EQ(NegatedStatus(-305), 305);
    EXPECT_EQ(NegatedStatus(0), 0);
    EXPECT_EQ(NegatedStatus(5), -5);
}
