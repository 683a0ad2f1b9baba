/*
 * Keeps one register with the bit fields it owns, renders field values as text and converts the
 * whole to and from an archive record. Slots below the field count are filled, and the methods
 * that walk the fields rely on that without testing for null. Clipboard transfer uses the same
 * record as Store and Load. Loading builds a separate register first and assigns it at the end, so
 * copying has to be deep.
 */
#include "Register.h"

#include "ArchiveReader.h"
#include "ArchiveWriter.h"
#include "Clipboard.h"
#include "NumberNotation.h"
#include "StringPrintf.h"

#include <cstdio>

namespace
{
std::string Range(int32_t first, int32_t last)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", first, last);
    return text;
}
} // namespace

CRegister::CRegister() : m_displayBase(GetDefaultBase()) {}

CRegister::CRegister(const CRegister& other) : m_displayBase(other.m_displayBase)
{
    *this = other;
}

CRegister& CRegister::operator=(const CRegister& other)
{
    // Self-assignment would replace every field by a clone and leave pointers handed out by
    // GetBitField dangling.
    if (this == &other)
        return *this;
    // Visits every slot, not just those below the count, so that this register's surplus fields
    // are freed and fields kept beyond a lowered count are copied too.
    for (int32_t i = 0; i < kMaxFields; ++i)
        m_fields[i] = other.m_fields[i] ? std::make_unique<CBitField>(*other.m_fields[i]) : nullptr;
    m_bitOrder = other.m_bitOrder;
    m_memSpace = other.m_memSpace;
    m_width = other.m_width;
    m_name = other.m_name;
    m_numFields = other.m_numFields;
    m_offset = other.m_offset;
    m_localAddr = other.m_localAddr;
    m_rioAddr = other.m_rioAddr;
    m_displayBase = other.m_displayBase;
    return *this;
}

CRegister::~CRegister() = default;

bool CRegister::SetNumBits(int32_t bits)
{
    // Accepts 8, 16, 24 and 32; a width such as 12 or 40 is refused and the old one stays.
    if (bits < 1 || bits > 32 || bits % 8 != 0)
        return false;
    m_width = bits;
    return true;
}

bool CRegister::SetDisplayBase(int32_t base)
{
    m_displayBase = base;
    return true;
}

bool CRegister::SetOffset(uint32_t offset)
{
    m_offset = offset;
    return true;
}

bool CRegister::SetLocalAddr(uint64_t address)
{
    m_localAddr = address;
    return true;
}

bool CRegister::SetRIOAddr(uint64_t address)
{
    m_rioAddr = address;
    return true;
}

bool CRegister::SetName(const std::string& name)
{
    m_name = name;
    return true;
}

bool CRegister::AddBitField(std::unique_ptr<CBitField> field)
{
    if (!field || m_numFields >= kMaxFields)
        return false;
    // The slot may still hold a field if SetNumBitFields lowered the count; the move frees that
    // one.
    m_fields[m_numFields++] = std::move(field);
    return true;
}

bool CRegister::DeleteBitField(int32_t index)
{
    if (index < 0 || index >= m_numFields)
        return false;
    // Closes the gap to keep the slots contiguous: deleting index 1 of three moves slot 2 into
    // slot 1. The loop runs to the end of the array so that fields beyond a lowered count shift
    // along.
    for (int32_t i = index; i + 1 < kMaxFields; ++i)
        m_fields[i] = std::move(m_fields[i + 1]);
    // Matters for index 31, where the loop does not run and the field is still in place; for a
    // lower index the move has already emptied this slot.
    m_fields[kMaxFields - 1].reset();
    --m_numFields;
    return true;
}

void CRegister::DeleteAllBitFields()
{
    for (auto& field : m_fields)
        field.reset();
    m_numFields = 0;
}

bool CRegister::SetNumBitFields(int32_t count)
{
    if (count < 0 || count > kMaxFields)
        return false;
    // Refuses a count that would cover an empty slot, since Store and GetBitFieldTexts dereference
    // each slot below it. Lowering the count frees nothing, so raising it again brings the same
    // fields back.
    for (int32_t i = 0; i < count; ++i)
    {
        if (!m_fields[i])
            return false;
    }
    m_numFields = count;
    return true;
}

CBitField* CRegister::GetBitField(int32_t index) const
{
    if (index < 0 || index >= m_numFields)
        return nullptr;
    return m_fields[index].get();
}

std::string CRegister::FormatFieldValue(const CBitField& field, uint32_t fieldValue) const
{
    // 0 and 1 read the same in each base and go without a suffix; 2 shows as "2d" in decimal and
    // "2h" in hexadecimal.
    const bool suffix = fieldValue >= 2;
    switch (m_displayBase)
    {
    case 2:
        return DwordToBinaryText(fieldValue, field.GetWidth()) + (suffix ? "b" : "");
    case 10:
        return StringPrintf("%u", fieldValue) + (suffix ? "d" : "");
    case 16:
    {
        // A field over bits 6 to 9 starts in byte row 0 and ends in row 1, so even its value 1 is
        // shown as "1h".
        const bool leavesRow = field.GetFirstBit() / 8 != field.GetLastBit() / 8;
        return StringPrintf("%X", fieldValue) + (suffix || leavesRow ? "h" : "");
    }
    // SetDisplayBase and Load accept any number as base, so one without a notation here ends up as
    // empty text.
    default:
        return {};
    }
}

void CRegister::GetBitFieldTexts(uint32_t value, std::vector<std::string>& ranges,
                                 std::vector<std::string>& names, std::vector<std::string>& values) const
{
    // The ranges follow each field's own bits, so that fields the editor left out of position order
    // still show where they lie.
    for (int32_t i = 0; i < m_numFields; ++i)
    {
        const CBitField& field = *m_fields[i];
        ranges.push_back(Range(field.GetFirstBit(), field.GetLastBit()));
        names.push_back(field.GetName() + " [" + field.GetAccessText() + "]");
        values.push_back(FormatFieldValue(field, field.GetFieldValue(value, m_width)));
    }
}

std::string CRegister::GetDisplayName(const std::string& setName) const
{
    std::string name = m_name;
    const size_t marker = name.find("%s");
    if (marker != std::string::npos)
        name.replace(marker, 2, setName);
    return name;
}

void CRegister::Store(CArchiveWriter& archive) const
{
    // The record carries no field tags: Load must read the same items in the same order and sizes.
    // RegisterBlock.cpp also counts these bytes in kMinRegisterRecord.
    archive.WriteBool(m_bitOrder);
    archive.WriteBool(m_memSpace);
    archive.WriteI32(m_width);
    archive.WriteString(m_name);
    archive.WriteI32(m_numFields);
    archive.WriteU32(m_offset);
    archive.WriteU64(m_localAddr);
    archive.WriteU64(m_rioAddr);
    archive.WriteI32(m_displayBase);
    for (int32_t i = 0; i < m_numFields; ++i)
    {
        const CBitField& field = *m_fields[i];
        field.Store(archive);
        // The value texts follow their field as a count and strings, which Load hands back through
        // AddValue.
        archive.WriteU32(static_cast<uint32_t>(field.GetValues().size()));
        for (const std::string& entry : field.GetValues())
            archive.WriteString(entry);
    }
}

bool CRegister::Load(CArchiveReader& archive)
{
    CRegister loaded;
    // Width and count go into locals because they need checking first: SetNumBits vets the width,
    // and AddBitField counts the fields up as they arrive.
    int32_t width = 0;
    int32_t count = 0;
    archive.ReadBool(loaded.m_bitOrder);
    archive.ReadBool(loaded.m_memSpace);
    archive.ReadI32(width);
    archive.ReadString(loaded.m_name);
    archive.ReadI32(count);
    archive.ReadU32(loaded.m_offset);
    archive.ReadU64(loaded.m_localAddr);
    archive.ReadU64(loaded.m_rioAddr);
    archive.ReadI32(loaded.m_displayBase);
    if (!archive.Ok() || !loaded.SetNumBits(width) || count < 0 || count > kMaxFields)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto field = std::make_unique<CBitField>();
        uint32_t values = 0;
        // Each field is checked against the width of the record being read, not that of this
        // register, which may differ.
        if (!field->Load(archive) || !field->FitsWidth(width) || !archive.ReadCount(values, 1))
            return false;
        for (uint32_t v = 0; v < values; ++v)
        {
            std::string entry;
            if (!archive.ReadString(entry))
                return false;
            field->AddValue(entry);
        }
        // Cannot be refused: the field is not null and count was limited to kMaxFields above.
        loaded.AddBitField(std::move(field));
    }
    *this = loaded;
    return true;
}

bool CRegister::CopyToClipboard(const std::string& format) const
{
    CArchiveWriter archive;
    Store(archive);
    return GetClipboard().SetData(format, archive.Bytes());
}

bool CRegister::PasteFromClipboard(const std::string& format)
{
    std::vector<uint8_t> data;
    if (!GetClipboard().GetData(format, data))
        return false;
    CArchiveReader archive(data);
    // Replaces the whole register, fields included, so pointers from GetBitField do not survive a
    // successful paste.
    return Load(archive);
}
