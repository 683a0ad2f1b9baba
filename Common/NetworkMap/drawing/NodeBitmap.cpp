#include "NodeBitmap.h"

#include "ByteOrder.h"
#include "SafeFile.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

CNodeBitmap CNodeBitmap::Load(const std::string& path)
{
    CNodeBitmap bitmap;
    bitmap.Path = path;
    // Only the header is read; a FIFO or device named like a bitmap is not waited on.
    const CUniqueFd file = OpenRegularFile(path, O_RDONLY);
    unsigned char header[26] = {};
    if (!file || ::read(file.Get(), header, sizeof header) != ssize_t(sizeof header) || header[0] != 'B' ||
        header[1] != 'M')
    {
        return bitmap;
    }
    // BITMAPINFOHEADER: width at 18, height at 22 (negative for top-down bitmaps).
    const int32_t width = int32_t(LoadLe32(header + 18));
    const int64_t height = std::llabs(int64_t(int32_t(LoadLe32(header + 22))));
    if (width > 0 && width <= 4096 && height > 0 && height <= 4096)
    {
        bitmap.Width = width;
        bitmap.Height = int32_t(height);
    }
    return bitmap;
}

bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.size() <= 255 &&
           std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || c == '\\' || uint8_t(c) < 0x20; });
}
