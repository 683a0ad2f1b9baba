#pragma once

#include "Register.h"
#include "RegisterSetInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArchiveReader;
class CArchiveWriter;

// A block of registers of one kind of PE with its repetitions (register sets). It owns both lists. The
// First/Next cursors are shared state: a nested iteration over the same block restarts the outer one,
// so nested code iterates by index.
class CRegisterBlock
{
public:
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int32_t GetNumRegisterBits() const { return m_numRegisterBits; }
    void SetNumRegisterBits(int32_t bits) { m_numRegisterBits = bits; }
    bool GetBitOrder() const { return m_bitOrder; }
    void SetBitOrder(bool msbHi) { m_bitOrder = msbHi; }
    bool GetMemSpace() const { return m_memSpace; }
    void SetMemSpace(bool io) { m_memSpace = io; }

    RegisterSetInfo* GetFirstRegisterSet();
    RegisterSetInfo* GetNextRegisterSet();
    RegisterSetInfo* GetRegisterSet(int32_t index) const;
    int32_t GetNumRegisterSets() const { return static_cast<int32_t>(m_sets.size()); }
    bool AddRegisterSet(std::unique_ptr<RegisterSetInfo> set);
    void DeleteAllRegisterSets();

    CRegister* GetFirstRegister();
    CRegister* GetNextRegister();
    CRegister* GetRegister(int32_t index) const;
    int32_t GetNumRegisters() const { return static_cast<int32_t>(m_registers.size()); }
    bool AddRegister(std::unique_ptr<CRegister> reg);
    // Inserts after position index (-1: at the front); false (register freed) for index < -1 or >= count.
    bool InsertRegister(int32_t index, std::unique_ptr<CRegister> reg);
    bool InsertRegisterAfter(const CRegister* after, std::unique_ptr<CRegister> reg);
    bool DeleteRegister(const CRegister* reg);

    void Store(CArchiveWriter& archive) const;
    // Reads a block record and appends its sets and registers; nothing changes unless it is all sound.
    bool Load(CArchiveReader& archive);
    void StoreRegisterSets(CArchiveWriter& archive) const;
    bool LoadRegisterSets(CArchiveReader& archive);

    bool CopyToClipboard(const std::string& format) const;
    bool PasteFromClipboard(const std::string& format);
    bool CopyRegisterSetsToClipboard(const std::string& format) const;
    bool PasteRegisterSetsFromClipboard(const std::string& format);

private:
    int32_t IndexOf(const CRegister* reg) const;

    std::string m_name;
    int32_t m_numRegisterBits = 32;
    bool m_bitOrder = false;
    bool m_memSpace = false;
    std::vector<std::unique_ptr<RegisterSetInfo>> m_sets;
    size_t m_setCursor = 0;
    std::vector<std::unique_ptr<CRegister>> m_registers;
    size_t m_registerCursor = 0;
};
