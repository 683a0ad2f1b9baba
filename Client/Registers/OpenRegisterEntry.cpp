/*
 * Finds and updates the value kept with a PE for one open register: IO registers are keyed by
 * their address pair, others by offset, and a value just read overwrites the record under that key
 * or creates it.
 */
#include "OpenRegisterEntry.h"

#include "PERegisterValueList.h"
#include "Register.h"

CPERegisterValue* OpenRegisterEntry::StoredValue() const
{
    if (!Values)
        return nullptr;
    return IO ? Values->FindByAddress(LocalAddr, RIOAddr) : Values->FindByOffset(Offset);
}

void OpenRegisterEntry::StoreReadValue(uint32_t value) const
{
    if (CPERegisterValue* stored = StoredValue())
    {
        stored->Value = value;
        stored->Modified = false;
    }
    else if (Values && IO)
        Values->AddAddressValue(LocalAddr, RIOAddr, value, false);
    else if (Values)
        Values->AddOffsetValue(Offset, value, false);
}

bool OpenRegisterEntry::SameRegister(const OpenRegisterEntry& other) const
{
    // The key alone does not identify a register: offset 0x10 reached by RapidIO and by I2C
    // differ.
    if (PE != other.PE || AccessKind != other.AccessKind || IO != other.IO)
        return false;
    return IO ? (LocalAddr == other.LocalAddr && RIOAddr == other.RIOAddr) : Offset == other.Offset;
}

std::string OpenRegisterEntry::DisplayName() const
{
    return Register ? Register->GetDisplayName(SetName) : std::string();
}
