#pragma once

#include <cstdint>
#include <string>

// A bitmap file of a node: its path and its size, read from the file's header. A file that is missing
// or not a bitmap has zero size, so the node still works, only without a picture.
struct CNodeBitmap
{
    std::string Path;
    int32_t Width = 0;
    int32_t Height = 0;

    static CNodeBitmap Load(const std::string& path);
    bool IsEmpty() const { return Width == 0 && Height == 0; }
};

// A symbol names bitmap files in the bitmap folder; a name that could lead elsewhere is refused.
bool IsPlainFileName(const std::string& name);
