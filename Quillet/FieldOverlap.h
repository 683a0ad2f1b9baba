#pragma once

#include <cstdint>
#include <string>

class CBitField;
class CRegister;

// What a field [a, b] becomes when a new field [F, L] is placed over it.
enum class EFieldOverlap
{
    None,      // no common bit
    KeepEnd,   // shrunk to [L + 1, b]
    KeepStart, // shrunk to [a, F - 1]
    Split,     // [a, F - 1] and [L + 1, b]
    Delete,    // wholly covered
};

// The nine rules, tested in order with the last that applies winning. The second rule reads
// F = a <= L < b, so that a one-bit field at the first bit of a wider field shrinks it (read as
// F = a < L < b it would leave both fields over bit a).
EFieldOverlap ClassifyOverlap(int32_t first, int32_t last, int32_t a, int32_t b);

// "shrunk", "deleted" or "split"; empty for None.
const char* OverlapVerb(EFieldOverlap overlap);

// The register after placing field (positions first..last) into working: every other field shrunk,
// split or dropped as the rules say, the field being updated (updateSlot; -1 for an add) replaced in its
// slot, an added field appended, then the reserved bits refilled. lines receives one line per affected
// field, its bits in the numbers shown to the user. False when the result would need more than 32
// fields (only a register that already overlapped can get there).
bool ResolveFieldEdit(const CRegister& working, const CBitField& field, int32_t updateSlot,
                      std::string& lines, CRegister& result);

// Removes the filler fields (named exactly "Reserved"; another spelling is a field of the user's) and
// covers every uncovered run of positions inside the register's width with a new filler, in ascending
// position order after the other fields. False when a filler found no free slot.
bool RefillReservedBits(CRegister& reg);

// The bit number shown to the user for a position: the position for MSB_Lo, width - 1 - position for
// MSB_Hi (the numbering of the library file).
int32_t ShownBitNumber(const CRegister& reg, int32_t position);
