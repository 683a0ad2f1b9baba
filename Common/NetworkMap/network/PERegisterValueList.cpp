/*
 * Looks up and appends remembered register values, which fall into two groups told apart by
 * MemSpace: maintenance offsets and address pairs. The add methods do not look for an existing
 * entry, so a caller wanting one per register must search first; among duplicates the earliest is
 * found.
 */
#include "PERegisterValueList.h"

CPERegisterValue* CPERegisterValueList::FindByOffset(uint32_t offset) const
{
    for (const auto& entry : *this)
    {
        // Address entries keep Offset 0, so without the MemSpace test a search for offset 0 could
        // return one.
        if (!entry->MemSpace && entry->Offset == offset)
        {
            return entry.get();
        }
    }
    return nullptr;
}

CPERegisterValue* CPERegisterValueList::FindByAddress(uint64_t local, uint64_t rio) const
{
    for (const auto& entry : *this)
    {
        if (entry->MemSpace && entry->LocalAddr == local && entry->RIOAddr == rio)
        {
            return entry.get();
        }
    }
    return nullptr;
}

CPERegisterValue* CPERegisterValueList::AddOffsetValue(uint32_t offset, uint32_t value, bool modified)
{
    auto entry = std::make_unique<CPERegisterValue>();
    entry->Offset = offset;
    entry->Value = value;
    entry->Modified = modified;
    return Append(std::move(entry));
}

CPERegisterValue* CPERegisterValueList::AddAddressValue(uint64_t local, uint64_t rio, uint32_t value,
                                                        bool modified)
{
    auto entry = std::make_unique<CPERegisterValue>();
    entry->MemSpace = true;
    entry->LocalAddr = local;
    entry->RIOAddr = rio;
    entry->Value = value;
    entry->Modified = modified;
    return Append(std::move(entry));
}
