#pragma once

#include <cstddef>
#include <cstdint>

// The image checksum the CPS switches check at load: a 16-bit shift register over polynomial 8005h,
// starting at 0, fed each byte most significant bit first, with no bits appended and no final XOR
// (so it is not the table-driven CRC-16: "abc" gives E326h).
uint16_t PellanChecksum(const uint8_t* data, size_t size);
