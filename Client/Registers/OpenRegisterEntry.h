#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CPEPrimitive;
class CPERegisterValueList;
class CRegister;
struct CPERegisterValue;

// Access kinds of a register: RapidIO transactions, or the I2C indirect-access block.
constexpr int32_t kAccessRapidIO = 1;
constexpr int32_t kAccessI2C = 2;

// One register open in the register editor.
struct OpenRegisterEntry
{
    CPEPrimitive* PE = nullptr;
    int32_t PEID = 0;
    // A copy of the library's definition: it draws in the window's base and outlives the cache's entry.
    std::shared_ptr<CRegister> Register;
    uint32_t Offset = 0; // register offset + set offset
    uint64_t LocalAddr = 0;
    uint64_t RIOAddr = 0;
    bool IO = false;
    uint32_t SetOffset = 0;
    std::string SetName;
    bool Collapsed = false;
    int32_t AccessKind = kAccessRapidIO;
    CPERegisterValueList* Values = nullptr;

    // The value stored with the PE for this register; nullptr when none.
    CPERegisterValue* StoredValue() const;
    // Stores a value read from the device: replaces a stored one (modified mark cleared) or adds one.
    void StoreReadValue(uint32_t value) const;
    bool SameRegister(const OpenRegisterEntry& other) const;
    std::string DisplayName() const;
};
