#include "LibraryFileName.h"

#include "TemporarySettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(LibraryFileNameTest, ReadsOnlyOneDigitAndAtMostEightHexDigits)
{
    struct Case
    {
        const char* name;
        bool ok;
        int32_t revision;
        uint16_t device;
        uint16_t vendor;
    } cases[] = {
        {"3_12340038", true, 3, 0x1234, 0x0038},
        {"0_FFFFFFFE", true, 0, 0xFFFF, 0xFFFE},
        {"1_abcd0038", true, 1, 0xABCD, 0x0038},
        {"2_38", true, 2, 0, 0x38},
        {"GenericSwitch", true, 0, 0, 0},
        {"GENERICENDPOINT", true, 0, 0, 0},
        {"abc", false},
        {"12_12340038", false},
        {"-1_12340038", false},
        {"1_123400380", false},
        {"1_1234003g", false},
        {"1_12340038 ", false},
        {"1_", false},
        {"1-12340038", false},
        {"1_+1234", false},
    };
    for (const Case& c : cases)
    {
        LibraryFileName parsed;
        ASSERT_EQ(ParseLibraryFileName(c.name, parsed), c.ok) << c.name;
        if (!c.ok)
            continue;
        EXPECT_EQ(parsed.revision, c.revision) << c.name;
        EXPECT_EQ(parsed.deviceId, c.device) << c.name;
        EXPECT_EQ(parsed.vendorId, c.vendor) << c.name;
    }
    EXPECT_EQ(CanonicalLibraryName(3, 0xabcd, 0x38), "3_ABCD0038");
}

TEST(LibraryFileNameTest, FindsAFileInAnyLetterCaseButPrefersTheExactName)
{
    CTemporarySettings settings; // a folder of this test's own
    const std::filesystem::path folder = settings.Folder();
    std::ofstream(folder / "1_ABCD0038.TWI") << "x";
    EXPECT_EQ(FindFileNoCase(folder.string(), "1_abcd0038.twi"), (folder / "1_ABCD0038.TWI").string());
    EXPECT_EQ(FindFileNoCase(folder.string(), "1_abcd0038.twr"), "");
    std::ofstream(folder / "1_abcd0038.twi") << "y";
    EXPECT_EQ(FindFileNoCase(folder.string(), "1_abcd0038.twi"), (folder / "1_abcd0038.twi").string());
}
