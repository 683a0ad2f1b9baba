#include "RegisterValueLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
struct LineCase
{
    const char* name;
    bool s3;
    const char* text;
    int32_t code;
    uint32_t offset;
    uint32_t value;
};

class RegisterValueLine : public testing::TestWithParam<LineCase>
{
};

TEST_P(RegisterValueLine, ReadsFixedWidthFields)
{
    const LineCase& c = GetParam();
    std::istringstream file(c.text);
    uint32_t offset = 0, value = 0;
    const int32_t code =
        c.s3 ? ReadS3RegisterLine(file, offset, value) : ReadCsvRegisterLine(file, offset, value);
    ASSERT_EQ(code, c.code);
    if (code == REGISTER_LINE_READ)
    {
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(value, c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RegisterValueLine,
    testing::Values(
        LineCase{"Csv", false, "00A008,12345678\r\n", REGISTER_LINE_READ, 0xA008, 0x12345678},
        LineCase{"CsvWithoutCarriageReturn", false, "00A008,12345678\n", REGISTER_LINE_BAD_LENGTH, 0, 0},
        LineCase{"CsvOffsetNotHex", false, "00A0G8,12345678\r\n", REGISTER_LINE_BAD_OFFSET, 0, 0},
        LineCase{"CsvValueNotHex", false, "00A008,1234567 \r\n", REGISTER_LINE_BAD_VALUE, 0, 0},
        LineCase{"CsvEnd", false, "", REGISTER_LINE_END_OF_FILE, 0, 0},
        LineCase{"S3", true, "S3090000A008DEADBEEF00\r\n", REGISTER_LINE_READ, 0xA008, 0xDEADBEEF},
        LineCase{"S3LowerCase", true, "s3090000a008deadbeef00\r\n", REGISTER_LINE_READ, 0xA008, 0xDEADBEEF},
        LineCase{"S3Length", true, "S3090000A008DEADBEEF00\n", REGISTER_LINE_BAD_LENGTH, 0, 0},
        LineCase{"NotS3", true, "S1090000A008DEADBEEF00\r\n", REGISTER_LINE_NOT_S3, 0, 0},
        LineCase{"S3ByteCount", true, "S3080000A008DEADBEEF00\r\n", REGISTER_LINE_BAD_BYTE_COUNT, 0, 0},
        LineCase{"S3Offset", true, "S309-000A008DEADBEEF00\r\n", REGISTER_LINE_BAD_OFFSET, 0, 0},
        LineCase{"S3Value", true, "S3090000A008DEADBEEX00\r\n", REGISTER_LINE_BAD_VALUE, 0, 0}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });
} // namespace
