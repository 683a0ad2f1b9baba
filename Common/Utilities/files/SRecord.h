#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// Motorola S-record text: the EEPROM images are written and read in it. Records are written in upper-case
// hexadecimal with no header and no termination record, followed by a record-count record.

// One data record of count bytes at address: S1 for 1 or 2 address bytes (always written with two), S2 for
// 3, S3 for 4, ending in "\n". "" for any other width, an address too wide for the record type, or more
// bytes than the count field can hold.
std::string MakeSRecordLine(const uint8_t* bytes, size_t count, uint32_t address, int addressBytes);

// Writes size bytes as records of 16 bytes from start on, then "S503<count><checksum>". False when a
// record cannot be made (the addresses outgrow the record type, more than FFFFh records) or the write
// fails; nothing is written in the first case.
bool WriteSRecords(const uint8_t* bytes, size_t size, std::ostream& text, uint32_t start, int addressBytes);

// Reads a whole S-record text into image, whose size is the highest end address any data record reaches;
// bytes no record covers are FFh. Lines end in LF or CR LF; records other than S1, S2 and S3 are skipped.
// A record reaching beyond maxSize, a malformed field or a wrong checksum shows a message naming the line
// and gives false with image emptied.
bool ReadSRecords(std::istream& text, size_t maxSize, std::vector<uint8_t>& image);
