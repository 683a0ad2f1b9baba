#include "StringPrintf.h"

#include <gtest/gtest.h>

#include <cinttypes>

// Callers format file lines and messages of any length: nothing may be cut at a fixed buffer size.
TEST(StringPrintf, FormatsTextOfAnyLengthInFull)
{
    const std::string name(5000, 'n');
    const std::string text = StringPrintf("<Name>%s</Name> %08" PRIX32, name.c_str(), uint32_t{0xBEEF});
    EXPECT_EQ(text, "<Name>" + name + "</Name> 0000BEEF");
    EXPECT_EQ(StringPrintf("%s", ""), "");
}
