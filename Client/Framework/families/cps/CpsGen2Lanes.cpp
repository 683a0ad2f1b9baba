#include "CpsGen2Lanes.h"

#include <algorithm>

int32_t ClampDfeTap(int iField, int32_t lValue)
{
    const DfeTapField& f = kDfeTapFields[iField];
    return std::clamp(lValue, f.lMin, f.lMax);
}

DfeTaps DecodeDfeTaps(uint32_t ulRegister)
{
    DfeTaps taps{};
    for (int i = 0; i < kDfeFields; ++i)
    {
        const DfeTapField& f = kDfeTapFields[i];
        const int32_t raw = static_cast<int32_t>((ulRegister >> f.ulShift) & ((1u << f.ulWidth) - 1));
        taps[i] = f.bSigned ? raw - (1 << (f.ulWidth - 1)) : raw;
    }
    return taps;
}

uint32_t EncodeDfeTaps(const DfeTaps& taps, uint32_t ulOld)
{
    uint32_t value = ulOld;
    for (int i = 0; i < kDfeFields; ++i)
    {
        const DfeTapField& f = kDfeTapFields[i];
        const uint32_t mask = ((1u << f.ulWidth) - 1) << f.ulShift;
        const int32_t v = ClampDfeTap(i, taps[i]) + (f.bSigned ? (1 << (f.ulWidth - 1)) : 0);
        value = (value & ~mask) | ((static_cast<uint32_t>(v) << f.ulShift) & mask);
    }
    return value;
}
