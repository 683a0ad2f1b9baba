/*
 * Checks and labels the transaction number, whose meaning depends on the packet's format type.
 * Validate and BuildOptions switch on the same four types and list the same numbers, so a change
 * to one needs the same change in the other.
 */
#include "RIOPacketFieldTRANSACTION.h"

#include "RIOPacket.h"

namespace
{

uint32_t FTypeOf(const CRIOPacket* packet)
{
    // Format type 0 matches none of the cases below, so without a packet validation fails and no
    // options are added.
    return packet != nullptr ? packet->GetFType() : 0;
}

} // namespace

bool CRIOPacketFieldTRANSACTION::Validate(uint32_t& value)
{
    if (!CRIOPacketField::Validate(value))
        return false;
    switch (FTypeOf(GetOwner()))
    {
    case 2:
        // Everything from 12 up is an atomic operation here, while type 5 stops at 14.
        return value == 4 || value >= 12;
    case 5:
        return value == 4 || value == 5 || (value >= 12 && value <= 14);
    case 8:
        return value <= 4;
    case 13:
        return value == 0 || value == 1 || value == 8;
    default:
        return false;
    }
}

void CRIOPacketFieldTRANSACTION::BuildOptions(std::vector<Option>& options)
{
    switch (FTypeOf(GetOwner()))
    {
    case 2:
        options = {
            {4, "NREAD"}, {12, "ATOMIC inc"}, {13, "ATOMIC dec"}, {14, "ATOMIC set"}, {15, "ATOMIC clr"}};
        break;
    case 5:
        options = {{4, "NWRITE"},
                   {5, "NWRITE_R"},
                   {12, "Atomic Swap"},
                   {13, "Atomic Compare & Swap"},
                   {14, "Atomic Test & Swap"}};
        break;
    case 8:
        options = {{0, "Maint Read Request"},
                   {1, "Maint Write Request"},
                   {2, "Maint Read Response"},
                   {3, "Maint Write Response"},
                   {4, "Port-write Request"}};
        break;
    case 13:
        options = {{0, "Response WITHOUT Data"}, {1, "Message Response"}, {8, "Response WITH Data"}};
        break;
    default:
        break;
    }
}
