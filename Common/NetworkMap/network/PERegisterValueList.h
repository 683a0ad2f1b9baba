/*
 * An owning list of register values; returned pointers stay owned by the list, and Copy from
 * another list destroys the old entries they point to.
 */
#pragma once

#include "PERegisterValue.h"
#include "PtrCollection.h"

class CPERegisterValueList : public CPtrCollection<CPERegisterValue>
{
public:
    CPERegisterValue* FindByOffset(uint32_t offset) const;
    CPERegisterValue* FindByAddress(uint64_t local, uint64_t rio) const;
    CPERegisterValue* AddOffsetValue(uint32_t offset, uint32_t value, bool modified);
    CPERegisterValue* AddAddressValue(uint64_t local, uint64_t rio, uint32_t value, bool modified);
    void Copy(const CPERegisterValueList& other) { *this = other; }
};
