#pragma once

#include <QColor>

#include <cstdint>

// A colour held as 0x00BBGGRR (red in the low byte), as the settings and the field tables keep them; opaque.
inline QColor FromColorRef(uint32_t colorRef)
{
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>(colorRef >> 8 & 0xFF),
                  static_cast<int>(colorRef >> 16 & 0xFF));
}
