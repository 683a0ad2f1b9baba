/*
 * Reads one line per call and cuts the offset and value out of fixed columns. The length is
 * checked first, which keeps the later column accesses inside the line. The return code names the
 * first check that failed, and offset may already be set when the value is refused.
 */
#include "RegisterValueLine.h"

#include "FixedHex.h"

#include <istream>
#include <string>

int32_t ReadCsvRegisterLine(std::istream& file, uint32_t& offset, uint32_t& value)
{
    std::string line;
    if (!std::getline(file, line))
        return REGISTER_LINE_END_OF_FILE;
    if (line.size() != 16)
        return REGISTER_LINE_BAD_LENGTH;
    if (!ParseFixedHex(std::string_view(line).substr(0, 6), offset))
        return REGISTER_LINE_BAD_OFFSET;
    if (!ParseFixedHex(std::string_view(line).substr(7, 8), value))
        return REGISTER_LINE_BAD_VALUE;
    return REGISTER_LINE_READ;
}

int32_t ReadS3RegisterLine(std::istream& file, uint32_t& offset, uint32_t& value)
{
    std::string line;
    if (!std::getline(file, line))
        return REGISTER_LINE_END_OF_FILE;
    if (line.size() != 23)
        return REGISTER_LINE_BAD_LENGTH;
    if ((line[0] != 'S' && line[0] != 's') || line[1] != '3')
        return REGISTER_LINE_NOT_S3;
    // The count covers 4 offset bytes, 4 value bytes and 1 checksum byte, which makes 9.
    if (line.compare(2, 2, "09") != 0)
        return REGISTER_LINE_BAD_BYTE_COUNT;
    if (!ParseFixedHex(std::string_view(line).substr(4, 8), offset))
        return REGISTER_LINE_BAD_OFFSET;
    if (!ParseFixedHex(std::string_view(line).substr(12, 8), value))
        return REGISTER_LINE_BAD_VALUE;
    return REGISTER_LINE_READ;
}
