#pragma once

#include <cstdint>
#include <iosfwd>

// The fixed-width lines of a register value file (Load Registers). A line is the text up to a line feed,
// the line feed removed; a CR LF line keeps its carriage return, which the widths count.
enum RegisterLineCode : int32_t
{
    REGISTER_LINE_READ = 0,
    REGISTER_LINE_END_OF_FILE = 1,
    REGISTER_LINE_BAD_LENGTH = 2,
    REGISTER_LINE_NOT_S3 = 3,
    REGISTER_LINE_BAD_BYTE_COUNT = 4,
    REGISTER_LINE_BAD_OFFSET = 5,
    REGISTER_LINE_BAD_VALUE = 6
};

// "OOOOOO,VVVVVVVV\r": 16 characters, the offset in 0-5 and the value in 7-14, both hexadecimal.
int32_t ReadCsvRegisterLine(std::istream& file, uint32_t& offset, uint32_t& value);
// "S309OOOOOOOOVVVVVVVVCC\r": 23 characters, "S3" in either case, byte count 09, the checksum not checked.
int32_t ReadS3RegisterLine(std::istream& file, uint32_t& offset, uint32_t& value);
