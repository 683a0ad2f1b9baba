/*
 * Computes the image checksum one bit at a time, without a table; no bytes give 0.
 */
#include "PellanChecksum.h"

uint16_t PellanChecksum(const uint8_t* data, size_t size)
{
    uint16_t shift = 0;
    for (size_t i = 0; i < size; ++i)
    {
        for (int bit = 7; bit >= 0; --bit)
        {
            // Read before the shift drops this bit.
            const bool top = (shift & 0x8000u) != 0;
            shift = uint16_t((shift << 1) | ((data[i] >> bit) & 1u));
            if (top)
                shift ^= 0x8005u;
        }
    }
    return shift;
}
