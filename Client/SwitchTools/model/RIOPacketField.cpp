/*
 * Keeps a field's value and mask as byte buffers and converts both to and from numbers of up to 32
 * bits. Numbers are clamped to the field width before they are written, while raw bytes are only
 * checked against the buffer's capacity. The setters store first and notify last, so the owning
 * packet already sees the new content when OnFieldChanged runs.
 */
#include "RIOPacketField.h"

#include "RIOPacket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CRIOPacketField::CRIOPacketField(CRIOPacket* owner, int32_t id, int32_t width, int32_t columnWidth,
                                 uint32_t colour, std::string label, uint32_t capacity)
    : m_owner(owner), m_id(id), m_width(width), m_columnWidth(columnWidth), m_colour(colour),
      m_label(std::move(label)), m_value(capacity, 0), m_mask(capacity, 0)
{
}

uint32_t CRIOPacketField::WidthMask(int32_t width)
{
    if (width <= 0)
        return 0;
    // The shift is done in 64 bits, and widths from 32 up skip it. Width 6 gives 40h - 1 = 3Fh.
    return width >= 32 ? 0xFFFFFFFFu : static_cast<uint32_t>((uint64_t{1} << width) - 1);
}

void CRIOPacketField::SetAuxiliary()
{
    m_inPacket = false;
    m_affectsLayout = true;
}

// An oversized value becomes the field's maximum instead of losing its high bits: 70 in a 6-bit
// field becomes 63.
bool CRIOPacketField::Validate(uint32_t& value)
{
    const uint32_t mask = WidthMask(m_width);
    if (value <= mask)
        return true;
    value = mask;
    return false;
}

void CRIOPacketField::SetFixedOptions(std::vector<Option> options)
{
    m_options = std::move(options);
    m_fixedOptions = true;
}

void CRIOPacketField::BuildOptions(std::vector<Option>&) {}

const std::vector<CRIOPacketField::Option>& CRIOPacketField::Options()
{
    if (!m_fixedOptions)
    {
        // The list is rebuilt on each request, so a reference returned earlier shows the new
        // content.
        m_options.clear();
        BuildOptions(m_options);
    }
    return m_options;
}

bool CRIOPacketField::HasOptions()
{
    return !Options().empty();
}

void CRIOPacketField::GetOptionsText(std::string& text)
{
    const auto& options = Options();
    text = options.empty() ? NoOptionsText() : "";
    for (const auto& option : options)
    {
        char value[16];
        std::snprintf(value, sizeof value, "%X=", option.value);
        text += value + option.text + "\n";
    }
}

bool CRIOPacketField::SelectOption(size_t index)
{
    const auto& options = Options();
    if (index >= options.size())
        return false;
    SetValue(options[index].value);
    return true;
}

// Only the leading bytes count, four at most; a field of width 0 reads as 0.
uint32_t CRIOPacketField::ReadNumber(const std::vector<uint8_t>& bytes) const
{
    const uint32_t n = std::min<uint32_t>({ByteCount(), 4, static_cast<uint32_t>(bytes.size())});
    uint32_t value = 0;
    for (uint32_t i = 0; i < n; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// The lowest byte of the number lands at index n - 1: 1234h in a 16-bit field is stored as 12h,
// 34h. Bytes from index n on stay unchanged.
void CRIOPacketField::WriteNumber(std::vector<uint8_t>& bytes, uint32_t value) const
{
    const uint32_t n = std::min<uint32_t>({ByteCount(), 4, static_cast<uint32_t>(bytes.size())});
    for (uint32_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * (n - 1 - i)));
}

const uint8_t* CRIOPacketField::GetValueBytes(uint32_t* count) const
{
    if (count != nullptr)
        *count = ByteCount();
    return m_value.data();
}

const uint8_t* CRIOPacketField::GetMaskBytes(uint32_t* count) const
{
    if (count != nullptr)
        *count = ByteCount();
    return m_mask.data();
}

void CRIOPacketField::Notify(bool noNotify)
{
    if (!noNotify && m_owner != nullptr)
        m_owner->OnFieldChanged(m_id);
}

bool CRIOPacketField::CopyBytes(std::vector<uint8_t>& buffer, const uint8_t* bytes, uint32_t count)
{
    if (count > buffer.size())
        return false;
    // With a count of 0 the source may be null. Bytes past count keep their earlier content.
    if (count != 0)
        std::memcpy(buffer.data(), bytes, count);
    return true;
}

bool CRIOPacketField::SetValueBytes(const uint8_t* bytes, uint32_t count, bool noNotify)
{
    if (!CopyBytes(m_value, bytes, count))
        return false;
    Notify(noNotify);
    return true;
}

void CRIOPacketField::AssignValue(uint32_t value)
{
    // Validate may change value through its reference, so the adjusted number is stored even when
    // the result is invalid.
    m_valueValid = Validate(value);
    WriteNumber(m_value, value);
}

void CRIOPacketField::SetValue(uint32_t value, bool noNotify)
{
    AssignValue(value);
    Notify(noNotify);
}

bool CRIOPacketField::SetMaskBytes(const uint8_t* bytes, uint32_t count, bool noNotify)
{
    if (!CopyBytes(m_mask, bytes, count))
        return false;
    Notify(noNotify);
    return true;
}

void CRIOPacketField::SetMask(uint32_t mask, bool noNotify)
{
    // The limit comes straight from the width, not from Validate, so a subclass's rule for values
    // does not restrict masks.
    const uint32_t limit = WidthMask(m_width);
    m_maskValid = mask <= limit;
    WriteNumber(m_mask, std::min(mask, limit));
    Notify(noNotify);
}
