/*
 * Splits one whole address into the packet fields that carry it, and joins those fields back into
 * an address. Both directions walk kParts and skip parts the current layout lacks. Neither
 * notifies for the single parts.
 */
#include "RIOPacketFieldADDRESS.h"

#include "RIOPacket.h"

#include <algorithm>
#include <array>

namespace
{

using AddressBytes = std::array<uint8_t, CRIOPacketFieldADDRESS::kCapacity>;

// Bit 0 is the lowest bit of byte 0, and bits past the end read as 0. With byte 0 = 0Ch, bit 2
// gives wdptr 1 and the bits from 3 up give Addr 1.
uint32_t Bits(const AddressBytes& bytes, unsigned from, unsigned count)
{
    uint64_t value = 0;
    for (unsigned bit = 0; bit < count && from + bit < bytes.size() * 8; ++bit)
        value |= uint64_t{(bytes[(from + bit) / 8] >> ((from + bit) % 8)) & 1u} << bit;
    return static_cast<uint32_t>(value);
}

// Bits are only ever set, so the target must start zeroed.
void PutBits(AddressBytes& bytes, unsigned from, unsigned count, uint32_t value)
{
    for (unsigned bit = 0; bit < count; ++bit)
        if ((value >> bit) & 1u)
            bytes[(from + bit) / 8] |= static_cast<uint8_t>(1u << ((from + bit) % 8));
}

struct Part
{
    int32_t id;
    unsigned from;
};

// Both extended addresses start at bit 34; the width of the one found decides how many bits move.
const Part kParts[] = {
    {kFieldWdptr, 2}, {kFieldAddr, 3}, {kFieldXamsbs, 32}, {kFieldExtAddr16, 34}, {kFieldExtAddr32, 34}};

} // namespace

CRIOPacketFieldADDRESS::CRIOPacketFieldADDRESS(CRIOPacket* owner)
    : CRIOPacketField(owner, kFieldAddress, 66, 65, kAuxiliaryColour, "Address", kCapacity)
{
    SetAuxiliary();
    SetHelpText(
        "This field sets the Addr, Ext Addr (if present), XAMSBS, and wdptr fields for you.  It is not "
        "actually part of the packet.");
}

bool CRIOPacketFieldADDRESS::SetValueBytes(const uint8_t* bytes, uint32_t count, bool noNotify)
{
    if (!CRIOPacketField::SetValueBytes(bytes, count, true))
        return false;
    AddressBytes address{};
    // The full buffer is read back, so after a short write the retained upper bytes still feed the
    // parts.
    std::copy_n(GetValueBytes(), kCapacity, address.begin());
    for (const Part& part : kParts)
        if (CRIOPacketField* field = GetOwner() != nullptr ? GetOwner()->FindField(part.id) : nullptr)
            field->SetValue(Bits(address, part.from, static_cast<unsigned>(field->GetWidth())), true);
    // One notification follows once all parts are set, so the packet is not rebuilt between them.
    Notify(noNotify);
    return true;
}

bool CRIOPacketFieldADDRESS::Validate(uint32_t& value)
{
    CRIOPacketField::Validate(value);
    return false;
}

void CRIOPacketFieldADDRESS::SetValue(uint32_t, bool)
{
    SetValid(false);
}

void CRIOPacketFieldADDRESS::ComposeFromParts()
{
    AddressBytes address{};
    for (const Part& part : kParts)
        if (const CRIOPacketField* field = GetOwner() != nullptr ? GetOwner()->FindField(part.id) : nullptr)
            PutBits(address, part.from, static_cast<unsigned>(field->GetWidth()), field->GetValue());
    // The base version is called explicitly, because the override would write the parts again.
    CRIOPacketField::SetValueBytes(address.data(), kCapacity, true);
}
