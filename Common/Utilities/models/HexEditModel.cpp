/*
 * Keeps the bytes, caret and selection of a hex editor and converts between byte offsets, rows and
 * character cells. Clicks and keys are turned into an offset for MoveCaret, which clamps it,
 * returns to the high nibble and resets or extends the selection; typing and pasting change the
 * bytes first and then move the caret. The mark mask is either empty or exactly as long as the
 * data, so whatever changes the length must change both. m_rowEnd tells the two places of a caret
 * on a row boundary apart: after the last byte of one row or before the first of the next.
 */
#include "HexEditModel.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
int HexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}
} // namespace

// Cuts the input to m_maxLength and returns the length kept, which tells the caller about a cut. A
// null pointer gives empty data whatever length says. The item layout stays as it was.
uint32_t CHexEditModel::SetData(const uint8_t* bytes, uint32_t length, uint64_t baseAddress)
{
    m_base = baseAddress;
    uint32_t kept = std::min(length, m_maxLength);
    m_data.assign(bytes, bytes + (bytes ? kept : 0));
    m_mask.clear();
    m_caret = 0;
    m_nibble = 0;
    m_rowEnd = false;
    m_selStart = m_selEnd = m_anchor = 0;
    return Length();
}

void CHexEditModel::OverwriteData(uint32_t offset, const uint8_t* bytes, uint32_t count)
{
    Overwrite(offset, bytes, count);
}

// The mask must match the data in length, so an empty one is refused unless the data is empty too.
bool CHexEditModel::SetOriginalData(const std::vector<uint8_t>& mask)
{
    if (mask.size() != m_data.size())
        return false;
    m_mask = mask;
    return true;
}

bool CHexEditModel::IsMarked(uint32_t offset) const
{
    return offset < m_mask.size() && m_mask[offset] != 0;
}

void CHexEditModel::SetItemSize(int32_t digits)
{
    if (digits == 4 || digits == 8)
    {
        m_itemDigits = digits;
        m_showChars = false;
    }
    else
        m_itemDigits = 2;
    Relayout();
}

// A count of zero or less picks as many items as fill 16 bytes, for example 8 items of two bytes.
// It uses the current item size, and SetItemSize does not recompute it, so set the size first.
void CHexEditModel::SetItemsPerRow(int32_t count)
{
    if (count <= 0)
    {
        m_itemsPerRow = 16 / static_cast<int32_t>(ItemBytes());
        if (m_itemDigits == 2)
            m_showChars = true;
    }
    else
        m_itemsPerRow = count;
    Relayout();
}

void CHexEditModel::SetAddressDigits(int32_t digits)
{
    // AddressText cuts its result from 16 digits, so a larger count would start before its buffer.
    m_addressDigits = std::clamp(digits, 1, 16);
}

void CHexEditModel::SetBigEndian(bool big)
{
    m_bigEndian = big;
    // The selection collapses to the caret, while the caret offset and nibble stay.
    SetSel(m_caret, m_caret);
}

void CHexEditModel::Relayout()
{
    m_caret = std::min(m_caret, Length());
    m_rowEnd = false;
}

uint32_t CHexEditModel::RowCount() const
{
    uint32_t perRow = std::max<uint32_t>(BytesPerRow(), 1);
    // Rounds up, so 17 bytes at 16 per row take 2 rows; empty data still has one row for the
    // caret.
    return std::max<uint32_t>((Length() + perRow - 1) / perRow, 1);
}

std::string CHexEditModel::AddressText(uint32_t row) const
{
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, m_base + uint64_t{row} * BytesPerRow());
    // Keeps only the low digits: with four of them, address 12340h shows as "2340".
    return std::string(text + 16 - m_addressDigits);
}

// Builds the value from its most significant byte down: bytes 12 34 give 1234h in big-endian order
// and 3412h otherwise. The whole item must lie within the data, which is not checked here.
uint32_t CHexEditModel::ItemValue(uint32_t offset) const
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < ItemBytes(); ++i)
    {
        uint32_t index = m_bigEndian ? i : ItemBytes() - 1 - i;
        value = value << 8 | m_data[offset + index];
    }
    return value;
}

std::string CHexEditModel::ItemsText(uint32_t row) const
{
    std::string text;
    uint32_t first = row * BytesPerRow();
    char item[16];
    for (int32_t i = 0; i < m_itemsPerRow; ++i)
    {
        uint32_t offset = first + static_cast<uint32_t>(i) * ItemBytes();
        // An incomplete item at the end is left out, as ItemValue would read past the data.
        if (offset + ItemBytes() > Length())
            break;
        // Each item takes its digits plus one blank, the same width that CaretCell and HitTest
        // calculate with.
        std::snprintf(item, sizeof item, "%0*" PRIX32 " ", m_itemDigits, ItemValue(offset));
        text += item;
    }
    return text;
}

std::string CHexEditModel::CharsText(uint32_t row) const
{
    std::string text;
    uint32_t first = row * BytesPerRow();
    for (uint32_t i = first; i < std::min(first + BytesPerRow(), Length()); ++i)
        text += (m_data[i] >= 0x20 && m_data[i] <= 0x7E) ? static_cast<char>(m_data[i]) : '.';
    return text;
}

int32_t CHexEditModel::CharColumnCell() const
{
    return HexColumnCell() + m_itemsPerRow * (m_itemDigits + 1) + 1;
}

uint32_t CHexEditModel::CaretRow() const
{
    uint32_t row = m_caret / std::max<uint32_t>(BytesPerRow(), 1);
    // With 16 bytes per row, caret 16 is in row 1, or at the end of row 0 when m_rowEnd is set.
    return m_rowEnd && row > 0 ? row - 1 : row;
}

int32_t CHexEditModel::CaretCell() const
{
    uint32_t inRow = m_caret - CaretRow() * BytesPerRow();
    if (m_column == Column::Chars)
        return CharColumnCell() + static_cast<int32_t>(inRow);
    uint32_t item = inRow / ItemBytes();
    uint32_t byte = inRow % ItemBytes();
    // In little-endian order the lowest byte stands rightmost, so byte 0 of a two-byte item starts
    // at digit 2.
    uint32_t digit = (m_bigEndian ? byte : ItemBytes() - 1 - byte) * 2 + static_cast<uint32_t>(m_nibble);
    return HexColumnCell() + static_cast<int32_t>(item * (m_itemDigits + 1) + digit);
}

// Takes x in cells and y in rows below firstRow, and clamps both, so a point outside the text
// still gives a valid offset. The character column rounds to the nearest gap between characters.
uint32_t CHexEditModel::HitTest(double x, int32_t y, uint32_t firstRow, Column& column, bool& rowEnd) const
{
    int32_t index = 0;
    bool hex = !m_showChars || x < CharColumnCell() - 0.75;
    if (hex)
    {
        int32_t cell = static_cast<int32_t>(std::floor(x - HexColumnCell()));
        cell = std::max(cell, 0);
        int32_t item = cell / (m_itemDigits + 1);
        int32_t digit = cell % (m_itemDigits + 1);
        // The blank after an item counts as the start of the next: with two digits per item, cell
        // 5 is item 1, digit 2, and becomes item 2, digit 0.
        if (digit >= m_itemDigits)
        {
            ++item;
            digit = 0;
        }
        int32_t byte = digit / 2;
        int32_t bytes = static_cast<int32_t>(ItemBytes());
        index = item * bytes + (m_bigEndian ? byte : bytes - 1 - byte);
        if (item >= m_itemsPerRow)
            index = static_cast<int32_t>(BytesPerRow());
    }
    else
        index = std::max(static_cast<int32_t>(std::floor((0.5 - CharColumnCell()) + x)), 0);
    column = hex ? Column::Hex : Column::Chars;
    rowEnd = index >= static_cast<int32_t>(BytesPerRow());
    index = std::min(index, static_cast<int32_t>(BytesPerRow()));
    uint32_t row = std::min(firstRow + static_cast<uint32_t>(std::max(y, 0)), RowCount() - 1);
    uint32_t offset = std::min(row * BytesPerRow() + static_cast<uint32_t>(index), Length());
    // The flag holds only if the clamped offset is still a row boundary. With 20 bytes at 16 per
    // row, a click right of row 0 gives 16 and keeps it; right of row 1 it gives 20 and drops it.
    rowEnd = rowEnd && offset % BytesPerRow() == 0 && offset > 0;
    return offset;
}

void CHexEditModel::Click(double x, int32_t y, uint32_t firstRow, bool extend)
{
    Column column;
    bool rowEnd = false;
    uint32_t offset = HitTest(x, y, firstRow, column, rowEnd);
    m_column = column;
    MoveCaret(offset, extend);
    // Set after MoveCaret, which clears the flag.
    m_rowEnd = rowEnd;
}

void CHexEditModel::SetCaret(uint32_t offset, Column column)
{
    m_column = column;
    MoveCaret(offset, false);
}

void CHexEditModel::SetSel(uint32_t start, uint32_t end)
{
    start = std::min(start, Length());
    end = std::min(end, Length());
    m_selStart = std::min(start, end);
    m_selEnd = std::max(start, end);
}

void CHexEditModel::MoveCaret(uint32_t offset, bool shift)
{
    // The first shifted move anchors at the old caret, so this must precede the change of m_caret;
    // later ones keep the anchor. From 4, extending to 6 and then to 2 selects 4 to 6, then 2 to
    // 4.
    if (!shift)
        m_anchor = std::min(offset, Length());
    else if (!HasSelection())
        m_anchor = m_caret;
    m_caret = std::min(offset, Length());
    m_nibble = 0;
    m_rowEnd = false;
    if (shift)
        SetSel(m_anchor, m_caret);
    else
        SetSel(m_caret, m_caret);
}

// Makes sure there is a byte under the caret, adding a zero at the end of the data if the length
// may grow. False means nothing can be typed here.
bool CHexEditModel::AppendAtCaret()
{
    if (m_caret < Length())
        return true;
    if (m_fixedLength || Length() >= m_maxLength)
        return false;
    m_data.push_back(0);
    if (!m_mask.empty())
        m_mask.push_back(0);
    return true;
}

// Follows the digits as displayed: little-endian two-byte items are typed in the order 1, 0, 3, 2,
// and four-byte items go 3, 2, 1, 0, 7.
uint32_t CHexEditModel::NextHighNibble(uint32_t offset) const
{
    if (m_itemDigits == 2 || m_bigEndian)
        return offset + 1;
    if (m_itemDigits == 4)
        return offset % 2 ? offset - 1 : offset + 3;
    return offset % 4 == 0 ? offset + 7 : offset - 1;
}

std::optional<CHexEditModel::Change> CHexEditModel::Type(char ch)
{
    if (m_column == Column::Chars)
    {
        // The append is tested last, so a refused character does not lengthen the data.
        if (ch < 0x20 || ch > 0x7E || !AppendAtCaret())
            return std::nullopt;
        uint32_t offset = m_caret;
        m_data[offset] = static_cast<uint8_t>(ch);
        MoveCaret(offset + 1, false);
        return Change{kByteDone, offset};
    }
    int digit = HexDigitValue(ch);
    if (digit < 0 || !AppendAtCaret())
        return std::nullopt;
    uint32_t offset = m_caret;
    // The first digit leaves the caret in place, so the selection has to be collapsed here.
    SetSel(offset, offset);
    // Taken only after the append, which may move the storage.
    uint8_t& byte = m_data[offset];
    if (m_nibble == 0)
    {
        // The other half is kept: typing A and then 5 over 3Ch gives ACh, then A5h.
        byte = static_cast<uint8_t>(digit << 4 | (byte & 0x0F));
        m_nibble = 1;
        return Change{kHighNibble, offset};
    }
    byte = static_cast<uint8_t>((byte & 0xF0) | digit);
    MoveCaret(std::min(NextHighNibble(offset), Length()), false);
    return Change{kByteDone, offset};
}

void CHexEditModel::PressKey(Key key, bool shift, bool control, uint32_t visibleRows)
{
    uint32_t perRow = BytesPerRow();
    uint32_t item = ItemBytes();
    uint32_t caret = m_caret;
    uint32_t rowStart = CaretRow() * perRow;
    switch (key)
    {
    case Key::Left:
        // Without shift the hex column moves by whole items: with four-byte items, caret 6 goes to
        // 4, and 4 goes to 0. With shift it moves by single bytes.
        caret = (shift || m_column == Column::Chars) ? (caret ? caret - 1 : 0)
                                                     : (caret >= item ? (caret - 1) / item * item : 0);
        break;
    case Key::Right:
        caret = (shift || m_column == Column::Chars) ? caret + 1 : (caret / item + 1) * item;
        break;
    case Key::Up:
        caret = caret >= perRow ? caret - perRow : caret;
        break;
    case Key::Down:
        caret = caret + perRow <= Length() ? caret + perRow : caret;
        break;
    case Key::PageUp:
        // Too close to the top for a full page, the caret goes to the first row and keeps its
        // column.
        caret = caret >= visibleRows * perRow ? caret - visibleRows * perRow : caret % perRow;
        break;
    case Key::PageDown:
        caret = std::min(caret + visibleRows * perRow, Length());
        break;
    case Key::Home:
        // In a half-typed byte, Home only steps back to its high nibble and leaves caret and
        // selection alone.
        if (!control && m_nibble)
        {
            m_nibble = 0;
            return;
        }
        caret = control ? 0 : rowStart;
        break;
    case Key::End:
        caret = control ? Length() : std::min(rowStart + perRow, Length());
        break;
    }
    MoveCaret(caret, shift);
    // When End lands on a row boundary, the flag keeps the caret in the row it was in; without it
    // the caret would show at the start of the next.
    m_rowEnd = key == Key::End && !control && caret % perRow == 0 && caret > rowStart;
}

std::vector<uint8_t> CHexEditModel::SelectedBytes() const
{
    return {m_data.begin() + m_selStart, m_data.begin() + m_selEnd};
}

bool CHexEditModel::DeleteSelection()
{
    if (m_fixedLength || !HasSelection())
        return false;
    m_data.erase(m_data.begin() + m_selStart, m_data.begin() + m_selEnd);
    if (!m_mask.empty())
        m_mask.erase(m_mask.begin() + m_selStart, m_mask.begin() + m_selEnd);
    MoveCaret(m_selStart, false);
    return true;
}

uint32_t CHexEditModel::Insert(uint32_t offset, const uint8_t* bytes, uint32_t count)
{
    // Clips to the room left under m_maxLength; the inner minimum keeps the subtraction from
    // wrapping. The offset must not exceed Length().
    uint32_t n = std::min(count, m_maxLength - std::min(m_maxLength, Length()));
    m_data.insert(m_data.begin() + offset, bytes, bytes + n);
    if (!m_mask.empty())
        m_mask.insert(m_mask.begin() + offset, n, 0);
    return n;
}

uint32_t CHexEditModel::Overwrite(uint32_t offset, const uint8_t* bytes, uint32_t count)
{
    // Checked first, so that Length() - offset cannot wrap.
    if (offset >= Length())
        return 0;
    uint32_t n = std::min(count, Length() - offset);
    std::memcpy(m_data.data() + offset, bytes, n);
    return n;
}

// Without binaryCount the bytes are text that ends at the first zero: 41 42 00 43 pastes two
// bytes. Returns how many were stored.
uint32_t CHexEditModel::Paste(const std::vector<uint8_t>& bytes, std::optional<uint32_t> binaryCount)
{
    uint32_t available = static_cast<uint32_t>(bytes.size());
    uint32_t count = binaryCount
                         ? std::min(*binaryCount, available)
                         : static_cast<uint32_t>(std::find(bytes.begin(), bytes.end(), 0) - bytes.begin());
    if (m_fixedLength)
    {
        uint32_t n = Overwrite(m_caret, bytes.data(), count);
        MoveCaret(m_caret + n, false);
        return n;
    }
    // Deleting first frees room under the limit and moves the caret to where the selection began.
    DeleteSelection();
    uint32_t n = Insert(m_caret, bytes.data(), count);
    MoveCaret(m_caret + n, false);
    return n;
}
