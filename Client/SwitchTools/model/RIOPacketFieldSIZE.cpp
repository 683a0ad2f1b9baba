/*
 * Holds the Size encoding of reads and writes as texts and byte counts, indexed by Size and wdptr,
 * and the separate one of messages. Validate and BuildOptions both pick their range by the
 * packet's format type, and the two ranges must be kept the same. The two tables must also agree
 * row by row.
 */
#include "RIOPacketFieldSIZE.h"

#include "RIOPacket.h"

namespace
{

// By size, for wdptr 0 and 1.
const char* const kSizeTexts[16][2] = {
    {"1 Byte  [10000000]", "1 Byte  [00001000]"},
    {"1 Byte  [01000000]", "1 Byte  [00000100]"},
    {"1 Byte  [00100000]", "1 Byte  [00000010]"},
    {"1 Byte  [00010000]", "1 Byte  [00000001]"},
    {"2 Bytes  [11000000]", "2 Bytes  [00001100]"},
    {"3 Bytes  [11100000]", "3 Bytes  [00000111]"},
    {"2 Bytes  [00110000]", "2 Bytes  [00000011]"},
    {"5 Bytes  [11111000]", "5 Bytes  [00011111]"},
    {"4 Bytes  [11110000]", "4 Bytes  [00001111]"},
    {"6 Bytes  [11111100]", "6 Bytes  [00111111]"},
    {"7 Bytes  [11111110]", "7 Bytes  [01111111]"},
    {"8 Bytes  [11111111]", "16 Bytes"},
    {"32 Bytes", "64 Bytes"},
    {"96 Bytes", "128 Bytes"},
    {"160 Bytes", "192 Bytes"},
    {"224 Bytes", "256 Bytes"},
};

// From row 11 on, wdptr selects the length, so row 11 is 8 or 16 bytes; in the rows before it the
// count is the same for both values.
const uint32_t kByteCounts[16][2] = {{1, 1},   {1, 1},    {1, 1},     {1, 1},    {2, 2}, {3, 3},
                                     {2, 2},   {5, 5},    {4, 4},     {6, 6},    {7, 7}, {8, 16},
                                     {32, 64}, {96, 128}, {160, 192}, {224, 256}};

const CRIOPacketField* LayoutField(const CRIOPacket* packet, int32_t id)
{
    return packet != nullptr ? packet->FindField(id) : nullptr;
}

} // namespace

uint32_t CRIOPacketFieldSIZE::ByteCount(uint32_t size, uint32_t wdptr)
{
    // The masks keep both indices inside the table whatever the caller passes: a Size of 17 reads
    // row 1.
    return kByteCounts[size & 15][wdptr & 1];
}

const char* CRIOPacketFieldSIZE::Text(uint32_t size, uint32_t wdptr)
{
    return kSizeTexts[size & 15][wdptr & 1];
}

bool CRIOPacketFieldSIZE::Validate(uint32_t& value)
{
    if (!CRIOPacketField::Validate(value))
        return false;
    switch (GetOwner() != nullptr ? GetOwner()->GetFType() : 0)
    {
    case 2:
    case 5:
        return true;
    case 8:
        // Matches the last option, 12, in BuildOptions, which is 64 bytes at most.
        return value < 13;
    case 11:
        return value >= 9 && value <= 14;
    default:
        return false;
    }
}

void CRIOPacketFieldSIZE::BuildOptions(std::vector<Option>& options)
{
    const uint32_t ftype = GetOwner() != nullptr ? GetOwner()->GetFType() : 0;
    if (ftype == 11)
    {
        // Messages use their own encoding without wdptr: 9 is 8 bytes here but 6 bytes in the read
        // and write table.
        options = {{9, "8 Bytes"},   {10, "16 Bytes"},  {11, "32 Bytes"},
                   {12, "64 Bytes"}, {13, "128 Bytes"}, {14, "256 Bytes"}};
        return;
    }
    const CRIOPacketField* wdptr = LayoutField(GetOwner(), kFieldWdptr);
    if (wdptr == nullptr || (ftype != 2 && ftype != 5 && ftype != 8))
        return;
    const uint32_t last = ftype == 8 ? 12 : 15;
    for (uint32_t size = 0; size <= last; ++size)
        options.push_back({size, Text(size, wdptr->GetValue())});
}
