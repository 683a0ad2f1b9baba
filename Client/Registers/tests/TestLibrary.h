/*
 * Builds a fixed register library in memory and hands it out through the library source interface,
 * so that tests need no library files. The constructor assembles blocks from the private helpers,
 * and GetRegisterLibrary returns a pointer to the finished member. Tests steer the source through
 * its public fields: missing makes a lookup fail, and requests counts the lookups.
 */
#pragma once

#include "RegisterInfo.h"
#include "RegisterLibrarySource.h"

#include <memory>
#include <string>
#include <vector>

// A small register library written by hand: the component tag, a port block with two sets, an
// IO-space register and an 8-bit register.
class CTestLibrary : public CRegisterLibrarySource
{
public:
    CTestLibrary()
    {
        auto csr = Block("Command and Status Registers", 32, false);
        csr->AddRegister(Register("Component Tag CSR", 0x6C, 32, {Field("Component Tag", 0, 31, true)}));
        library.AddBlock(std::move(csr));

        // The registers below have %s in their names and offsets without a port; the sets supply
        // number and distance, so port 1's control register lies at 15Ch + 20h = 17Ch.
        auto ports = Block("Port Registers", 32, false);
        ports->AddRegisterSet(std::make_unique<RegisterSetInfo>(RegisterSetInfo{"0", 0x00}));
        ports->AddRegisterSet(std::make_unique<RegisterSetInfo>(RegisterSetInfo{"1", 0x20}));
        // Built ahead of the list because its values must be added before it is copied in. They
        // cover three notations: plain, hex (Ah = 10) and binary (11b = 3).
        CBitField lockout = Field("Lockout Count", 12, 15, true);
        lockout.AddValue("0=None");
        lockout.AddValue("Ah=Ten");
        lockout.AddValue("11b=Three");
        ports->AddRegister(
            Register("Port %s Control CSR", 0x15C, 32,
                     {Field("Port Width", 0, 1, false), Field("Output Port Enable", 9, 9, true),
                      Field("Input Port Enable", 10, 10, true), lockout}));
        ports->AddRegister(
            Register("Port %s Error and Status CSR", 0x158, 32, {Field("Status", 0, 31, true)}));
        library.AddBlock(std::move(ports));

        auto memory = Block("Memory", 32, true);
        auto io = Register("Mailbox", 0, 32, {Field("Word", 0, 31, true)});
        io->SetLocalAddr(0x1000);
        io->SetRIOAddr(0x2000);
        io->SetMemSpace(true);
        memory->AddRegister(std::move(io));
        library.AddBlock(std::move(memory));

        // Shares offset 6Ch with the component tag but is 8 bits wide. Positions count from the
        // top bit, so 4 to 7 is the low nibble.
        auto bytes = Block("Byte Registers", 8, false);
        bytes->AddRegister(Register("Tag Byte", 0x6C, 8, {Field("Low Nibble", 4, 7, true)}));
        library.AddBlock(std::move(bytes));
    }

    // Ignores its arguments. The result points into this object, which must outlive its users.
    const CRegisterInfo* GetRegisterLibrary(uint16_t, uint16_t, bool) override
    {
        ++requests;
        return missing ? nullptr : &library;
    }

    CRegisterInfo library{0x0374, 0x0038};
    bool missing = false;
    int requests = 0;

private:
    static std::unique_ptr<CRegisterBlock> Block(const std::string& name, int32_t bits, bool io)
    {
        auto block = std::make_unique<CRegisterBlock>();
        block->SetName(name);
        block->SetNumRegisterBits(bits);
        block->SetMemSpace(io);
        return block;
    }
    static CBitField Field(const std::string& name, int32_t first, int32_t last, bool writable)
    {
        CBitField field;
        field.SetName(name);
        field.SetBits(first, last);
        field.SetAccess(writable ? 1 : 0);
        return field;
    }
    static std::unique_ptr<CRegister> Register(const std::string& name, uint32_t offset, int32_t bits,
                                               const std::vector<CBitField>& fields)
    {
        auto reg = std::make_unique<CRegister>();
        reg->SetName(name);
        reg->SetNumBits(bits);
        reg->SetOffset(offset);
        reg->SetMemSpace(false);
        for (const CBitField& field : fields)
            reg->AddBitField(std::make_unique<CBitField>(field));
        return reg;
    }
};
