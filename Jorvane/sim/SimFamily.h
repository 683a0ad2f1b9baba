#pragma once

#include <cstdint>
#include <string>

// Register-access families of the simulated devices, written down here on their own (not taken from
// the library's tables) so that tests compare the library against an independent model.
enum class SimFamily : uint8_t
{
    None, // identifies itself but has no access register
    Irac113,
    Irac120,
    Irac110,
    Irac68,
    Serdes,
    Cps1,
    Cps1ByteAddress,
    Cps2,
};

uint32_t SimIrLength(SimFamily family);
// The instruction that selects the access register, as bits in shift order ('1' first shifted).
std::string SimSelectInstruction(SimFamily family, uint32_t irLength);
