/*
 * Finds the pixel size of a BMP file from its first 26 bytes without loading the image. The path
 * is kept even when the file cannot be read or its size is refused.
 */
#include "NodeBitmap.h"

#include <cstdlib>
#include <fstream>

static int32_t LittleEndian32(const unsigned char* p)
{
    // Bytes 9C FF FF FF give 0xFFFFFF9C, that is -100.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

CNodeBitmap CNodeBitmap::Load(const std::string& path)
{
    CNodeBitmap bitmap;
    bitmap.Path = path;
    std::ifstream file(path, std::ios::binary);
    unsigned char header[26] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 'B' || header[1] != 'M')
    {
        return bitmap;
    }
    // BITMAPINFOHEADER: width at 18, height at 22 (negative for top-down bitmaps).
    const int32_t width = LittleEndian32(header + 18);
    // Widened to 64 bits first, since the lowest 32-bit number has no positive 32-bit counterpart.
    const int64_t height = std::llabs(int64_t(LittleEndian32(header + 22)));
    if (width > 0 && width <= 4096 && height > 0 && height <= 4096)
    {
        bitmap.Width = width;
        bitmap.Height = int32_t(height);
    }
    return bitmap;
}
