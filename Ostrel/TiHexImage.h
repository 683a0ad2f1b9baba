#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A TI hex text image: line 1 is skipped, line 2 holds the load address as "$A<hex>," and every later
// line of at least two characters holds bytes as blank-separated pairs of hexadecimal digits. LF and
// CRLF line ends both count; the format's start and end characters (02h, 03h) are passed over.
struct TiHexImage
{
    uint32_t loadAddress = 0;
    std::vector<uint8_t> bytes;
};

// False for fewer than two lines, a load-address line of another form, a further "$A" address line
// (one image is one block) or anything on a data line that is not a pair of hex digits.
bool ParseTiHexImage(std::string_view text, TiHexImage& image);
