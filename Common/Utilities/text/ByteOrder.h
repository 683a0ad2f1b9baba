#pragma once

#include <cstddef>
#include <cstdint>

// Big-endian (network order) loads and stores, for the probe wire and the cipher's words; every
// integer in memory is in host order.

inline uint16_t LoadBe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

inline uint32_t LoadBe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

inline void StoreBe16(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

inline void StoreBe32(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

// Loads or stores an element of size bytes (1, 2 or 4).
inline uint32_t LoadBe(const uint8_t* p, size_t size)
{
    return size == 1 ? p[0] : size == 2 ? LoadBe16(p) : LoadBe32(p);
}

inline void StoreBe(uint8_t* p, size_t size, uint32_t value)
{
    if (size == 1)
        p[0] = static_cast<uint8_t>(value);
    else if (size == 2)
        StoreBe16(p, static_cast<uint16_t>(value));
    else
        StoreBe32(p, value);
}

// Little-endian, for the few formats laid out in Windows' byte order (bitmap headers, registry dwords).
inline uint32_t LoadLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[0]);
}
