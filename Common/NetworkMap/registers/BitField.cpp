/*
 * Cuts a bit field out of a register value and looks up the description that belongs to the
 * result. SetBits keeps width and positions consistent, but Load takes them as stored, which is
 * why FitsWidth checks all three before any mask is built.
 */
#include "BitField.h"

#include "ArchiveReader.h"
#include "ArchiveWriter.h"
#include "NumberNotation.h"

#include <algorithm>

namespace
{
struct ValueEntry
{
    std::string value;
    std::string description;
};

ValueEntry SplitEntry(const std::string& entry)
{
    // Only the first equals sign splits: "3=a=b" gives value "3" and description "a=b". Without
    // one the whole entry is the value.
    const size_t equals = entry.find('=');
    if (equals == std::string::npos)
        return {entry, {}};
    return {entry.substr(0, equals), entry.substr(equals + 1)};
}
} // namespace

void CBitField::SetBits(int32_t first, int32_t last)
{
    m_firstBit = std::min(first, last);
    m_lastBit = std::max(first, last);
    m_width = m_lastBit - m_firstBit + 1;
}

bool CBitField::AddValue(const std::string& entry)
{
    m_values.push_back(entry);
    return true;
}

bool CBitField::RemoveAllValues()
{
    m_values.clear();
    return true;
}

void CBitField::MakeReserved()
{
    m_name = "Reserved";
    m_access = 0;
    m_color = kReservedColor;
}

bool CBitField::FitsWidth(int32_t width) const
{
    return width >= 1 && width <= 32 && m_firstBit >= 0 && m_firstBit <= m_lastBit && m_lastBit < width &&
           m_width == m_lastBit - m_firstBit + 1;
}

uint32_t CBitField::GetFieldValue(uint32_t registerValue, int32_t width) const
{
    // Beyond this check the shift counts below stay within 0 to 31.
    if (!FitsWidth(width))
        return 0;
    uint32_t mask = 0;
    // Bit 0 is the highest, so position p maps to shift width - 1 - p. For bits 8 to 15 of a
    // 32-bit register the mask is 00FF0000h and the final shift 16, so 12345678h yields 34h.
    for (int32_t p = m_firstBit; p <= m_lastBit; ++p)
        mask |= 1u << (width - 1 - p);
    return (registerValue & mask) >> (width - 1 - m_lastBit);
}

std::string CBitField::GetValueDescription(uint32_t value) const
{
    for (const std::string& entry : m_values)
    {
        const ValueEntry parts = SplitEntry(entry);
        uint32_t entryValue = 0;
        if (ParseDwordEntry(parts.value, &entryValue, false) && entryValue == value)
            return parts.description;
    }
    return {};
}

std::string CBitField::FindMalformedValue() const
{
    for (const std::string& entry : m_values)
    {
        uint32_t entryValue = 0;
        if (!ParseDwordEntry(SplitEntry(entry).value, &entryValue, false))
            return entry;
    }
    return {};
}

void CBitField::Store(CArchiveWriter& archive) const
{
    archive.WriteString(m_name);
    archive.WriteI32(m_width);
    archive.WriteI32(m_firstBit);
    archive.WriteI32(m_lastBit);
    archive.WriteI32(m_access);
    archive.WriteU32(m_color);
}

bool CBitField::Load(CArchiveReader& archive)
{
    // Must read in the order Store writes. The value list is not touched, so entries already
    // present stay.
    archive.ReadString(m_name);
    archive.ReadI32(m_width);
    archive.ReadI32(m_firstBit);
    archive.ReadI32(m_lastBit);
    archive.ReadI32(m_access);
    archive.ReadU32(m_color);
    return archive.Ok();
}
