/*
 * Owns the register sets and registers of a block in two ordered lists, lets callers walk or edit
 * them, and converts them to and from archive records. Each list has a cursor holding the index of
 * the element the next call returns; a walk starts with the First method, and inserting or
 * deleting registers moves the cursor along. Reading gathers everything in local lists before
 * touching the block, so a failed load changes nothing. Loaded sets and registers are appended to
 * those already held, while the block's name and flags are replaced.
 */
#include "RegisterBlock.h"

#include "ArchiveReader.h"
#include "ArchiveWriter.h"
#include "Clipboard.h"

namespace
{
// The smallest register record: two flags, width, empty name, count, offset, two addresses, base.
constexpr size_t kMinRegisterRecord = 1 + 1 + 4 + 1 + 4 + 4 + 8 + 8 + 4;
// The smallest register-set record: an empty name and the offset.
constexpr size_t kMinSetRecord = 1 + 4;

template <typename T>
T* At(const std::vector<std::unique_ptr<T>>& list, size_t index)
{
    // Null past the end is what stops a First/Next walk.
    return index < list.size() ? list[index].get() : nullptr;
}

using SetList = std::vector<std::unique_ptr<RegisterSetInfo>>;

bool ReadSets(CArchiveReader& archive, SetList& sets)
{
    uint32_t count = 0;
    if (!archive.ReadCount(count, kMinSetRecord))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        auto set = std::make_unique<RegisterSetInfo>();
        archive.ReadString(set->name);
        if (!archive.ReadU32(set->offset))
            return false;
        sets.push_back(std::move(set));
    }
    return true;
}

bool PasteBytes(const std::string& format, std::vector<uint8_t>& data)
{
    return GetClipboard().GetData(format, data);
}
} // namespace

RegisterSetInfo* CRegisterBlock::GetFirstRegisterSet()
{
    m_setCursor = 0;
    return GetNextRegisterSet();
}

RegisterSetInfo* CRegisterBlock::GetNextRegisterSet()
{
    RegisterSetInfo* set = At(m_sets, m_setCursor);
    // The cursor stays put at the end, so further calls keep returning null until a set is added,
    // which is then returned.
    if (set)
        ++m_setCursor;
    return set;
}

RegisterSetInfo* CRegisterBlock::GetRegisterSet(int32_t index) const
{
    return index < 0 ? nullptr : At(m_sets, static_cast<size_t>(index));
}

bool CRegisterBlock::AddRegisterSet(std::unique_ptr<RegisterSetInfo> set)
{
    if (!set)
        return false;
    m_sets.push_back(std::move(set));
    return true;
}

void CRegisterBlock::DeleteAllRegisterSets()
{
    m_sets.clear();
    // A cursor left at its old index would make GetNextRegisterSet pass over sets added later.
    m_setCursor = 0;
}

CRegister* CRegisterBlock::GetFirstRegister()
{
    m_registerCursor = 0;
    return GetNextRegister();
}

CRegister* CRegisterBlock::GetNextRegister()
{
    CRegister* reg = At(m_registers, m_registerCursor);
    if (reg)
        ++m_registerCursor;
    return reg;
}

CRegister* CRegisterBlock::GetRegister(int32_t index) const
{
    return index < 0 ? nullptr : At(m_registers, static_cast<size_t>(index));
}

bool CRegisterBlock::AddRegister(std::unique_ptr<CRegister> reg)
{
    if (!reg)
        return false;
    m_registers.push_back(std::move(reg));
    return true;
}

bool CRegisterBlock::InsertRegister(int32_t index, std::unique_ptr<CRegister> reg)
{
    // The new register goes behind index, and -1 puts it first. With three registers, 2 appends
    // and 3 is refused; an empty block accepts only -1.
    if (!reg || index < -1 || index >= GetNumRegisters())
        return false;
    // With the cursor at 2, inserting behind index 0 shifts the next register from 2 to 3, and the
    // cursor follows. Inserting behind index 1 does the same, so the running walk does not visit
    // the new register.
    m_registers.insert(m_registers.begin() + (index + 1), std::move(reg));
    // The cursor keeps its next register, as a list position would.
    if (static_cast<size_t>(index + 1) <= m_registerCursor)
        ++m_registerCursor;
    return true;
}

bool CRegisterBlock::InsertRegisterAfter(const CRegister* after, std::unique_ptr<CRegister> reg)
{
    const int32_t index = IndexOf(after);
    // The test for a negative index is essential: IndexOf gives -1 for an unknown register, which
    // InsertRegister would take as "put it first".
    return index >= 0 && InsertRegister(index, std::move(reg));
}

bool CRegisterBlock::DeleteRegister(const CRegister* reg)
{
    const int32_t index = IndexOf(reg);
    if (index < 0)
        return false;
    // Frees the register, so the caller's pointer is dead afterwards.
    m_registers.erase(m_registers.begin() + index);
    // Allows deleting during a walk: after register 0 was returned the cursor is 1, and deleting
    // it sets the cursor to 0, where the former register 1 now lies.
    if (static_cast<size_t>(index) < m_registerCursor)
        --m_registerCursor;
    return true;
}

int32_t CRegisterBlock::IndexOf(const CRegister* reg) const
{
    // Compares addresses, not contents, so an equal copy is not found; a null pointer skips the
    // loop and gives -1.
    for (size_t i = 0; reg && i < m_registers.size(); ++i)
    {
        if (m_registers[i].get() == reg)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void CRegisterBlock::Store(CArchiveWriter& archive) const
{
    archive.WriteString(m_name);
    archive.WriteI32(m_numRegisterBits);
    archive.WriteBool(m_bitOrder);
    archive.WriteBool(m_memSpace);
    // Written in the same layout as the record that holds register sets alone, so ReadSets serves
    // both.
    StoreRegisterSets(archive);
    archive.WriteU32(static_cast<uint32_t>(m_registers.size()));
    for (const auto& reg : m_registers)
        reg->Store(archive);
}

bool CRegisterBlock::Load(CArchiveReader& archive)
{
    std::string name;
    int32_t bits = 0;
    bool bitOrder = false;
    bool memSpace = false;
    SetList sets;
    archive.ReadString(name);
    archive.ReadI32(bits);
    archive.ReadBool(bitOrder);
    archive.ReadBool(memSpace);
    uint32_t count = 0;
    // kMinRegisterRecord adds up to 35 bytes, what CRegister::Store writes for an empty name and
    // no fields, and has to follow changes made there.
    if (!ReadSets(archive, sets) || !archive.ReadCount(count, kMinRegisterRecord))
        return false;
    std::vector<std::unique_ptr<CRegister>> registers;
    for (uint32_t i = 0; i < count; ++i)
    {
        registers.push_back(std::make_unique<CRegister>());
        if (!registers.back()->Load(archive))
            return false;
    }
    // From here on nothing returns false, so the block takes over the record as a whole. Appending
    // leaves both cursors valid.
    m_name = name;
    m_numRegisterBits = bits;
    m_bitOrder = bitOrder;
    m_memSpace = memSpace;
    for (auto& set : sets)
        m_sets.push_back(std::move(set));
    for (auto& reg : registers)
        m_registers.push_back(std::move(reg));
    return true;
}

void CRegisterBlock::StoreRegisterSets(CArchiveWriter& archive) const
{
    archive.WriteU32(static_cast<uint32_t>(m_sets.size()));
    for (const auto& set : m_sets)
    {
        archive.WriteString(set->name);
        archive.WriteU32(set->offset);
    }
}

bool CRegisterBlock::LoadRegisterSets(CArchiveReader& archive)
{
    SetList sets;
    if (!ReadSets(archive, sets))
        return false;
    // Adds to the sets already present; loading the same record twice yields each set twice.
    for (auto& set : sets)
        m_sets.push_back(std::move(set));
    return true;
}

bool CRegisterBlock::CopyToClipboard(const std::string& format) const
{
    CArchiveWriter archive;
    Store(archive);
    return GetClipboard().SetData(format, archive.Bytes());
}

bool CRegisterBlock::PasteFromClipboard(const std::string& format)
{
    std::vector<uint8_t> data;
    if (!PasteBytes(format, data))
        return false;
    CArchiveReader archive(data);
    return Load(archive);
}

bool CRegisterBlock::CopyRegisterSetsToClipboard(const std::string& format) const
{
    CArchiveWriter archive;
    // This record begins with the set count, whereas the one from CopyToClipboard begins with the
    // block name, so the two need different format names.
    StoreRegisterSets(archive);
    return GetClipboard().SetData(format, archive.Bytes());
}

bool CRegisterBlock::PasteRegisterSetsFromClipboard(const std::string& format)
{
    std::vector<uint8_t> data;
    if (!PasteBytes(format, data))
        return false;
    CArchiveReader archive(data);
    return LoadRegisterSets(archive);
}
