#include "SimFamily.h"

uint32_t SimIrLength(SimFamily family)
{
    switch (family)
    {
    case SimFamily::Irac113:
        return 55;
    case SimFamily::Irac120:
        return 61;
    case SimFamily::Irac110:
        return 123;
    case SimFamily::Irac68:
        return 62;
    case SimFamily::Serdes:
        return 8;
    case SimFamily::Cps1:
    case SimFamily::Cps1ByteAddress:
    case SimFamily::Cps2:
    case SimFamily::None:
        break;
    }
    return 4;
}

std::string SimSelectInstruction(SimFamily family, uint32_t irLength)
{
    auto bitsOf = [irLength](uint32_t value)
    {
        std::string bits;
        for (uint32_t i = 0; i < irLength; ++i)
            bits.push_back(i < 32 && ((value >> i) & 1u) != 0 ? '1' : '0');
        return bits;
    };
    switch (family)
    {
    case SimFamily::Irac113:
    case SimFamily::Irac120:
    case SimFamily::Irac110:
    case SimFamily::Irac68:
    {
        std::string bits(irLength, '1');
        bits[1] = '0';
        return bits;
    }
    case SimFamily::Serdes:
        return bitsOf(0x31);
    case SimFamily::Cps1:
    case SimFamily::Cps1ByteAddress:
    case SimFamily::Cps2:
        return bitsOf(0xA);
    case SimFamily::None:
        break;
    }
    return {}; // no access register to select
}
