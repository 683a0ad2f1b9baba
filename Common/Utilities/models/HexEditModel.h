#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the hex editor shows and how typing, keys and the clipboard change it, without any widget: the
// owned byte buffer and its marks, the caret (byte, nibble, column, row-end flag), the selection and the
// row layout. Positions in the layout are counted in character cells of the fixed-pitch font.
//
// In fixed-length mode the buffer never changes its length: nothing is appended, inserted, cut or
// deleted, and a paste overwrites the bytes from the caret on. A host that mirrors target memory uses it,
// so that every change it hears about lies inside the block it loaded.
class CHexEditModel
{
public:
    static constexpr uint32_t kDefaultMaxLength = 65535;
    // The codes of a typed change: a high nibble typed, or a byte completed.
    static constexpr int32_t kHighNibble = 1;
    static constexpr int32_t kByteDone = 0x8001;

    enum class Column
    {
        Hex,
        Chars
    };
    enum class Key
    {
        Left,
        Right,
        Up,
        Down,
        PageUp,
        PageDown,
        Home,
        End
    };
    struct Change
    {
        int32_t code = 0;
        uint32_t offset = 0;
    };

    // Stores a copy of at most the maximum length of bytes and the base address; the marks, caret and
    // selection are discarded. Returns the stored length.
    uint32_t SetData(const uint8_t* bytes, uint32_t length, uint64_t baseAddress);
    const std::vector<uint8_t>& Data() const { return m_data; }
    uint32_t Length() const { return static_cast<uint32_t>(m_data.size()); }
    // Copies bytes over the buffer from offset on, within its length; the caret stays.
    void OverwriteData(uint32_t offset, const uint8_t* bytes, uint32_t count);
    // Keeps a copy of mask when its length equals the data length.
    bool SetOriginalData(const std::vector<uint8_t>& mask);
    bool IsMarked(uint32_t offset) const;

    // 4 or 8 digits: 16- or 32-bit items and no character column; anything else: bytes.
    void SetItemSize(int32_t digits);
    int32_t ItemDigits() const { return m_itemDigits; }
    uint32_t ItemBytes() const { return static_cast<uint32_t>(m_itemDigits / 2); }
    // 0: the default of the item size (16 bytes, 8 words or 4 double words; bytes show characters).
    void SetItemsPerRow(int32_t count);
    int32_t ItemsPerRow() const { return m_itemsPerRow; }
    uint32_t BytesPerRow() const { return static_cast<uint32_t>(m_itemsPerRow) * ItemBytes(); }
    void SetAddressDigits(int32_t digits);
    int32_t AddressDigits() const { return m_addressDigits; }
    void ShowCharColumn(bool show) { m_showChars = show; }
    bool CharColumnShown() const { return m_showChars; }
    void SetBigEndian(bool big);
    bool BigEndian() const { return m_bigEndian; }
    void SetMaxLength(uint32_t length) { m_maxLength = length; }
    void SetFixedLength(bool fixed) { m_fixedLength = fixed; }
    bool FixedLength() const { return m_fixedLength; }

    // Rows of the buffer, a partial last row counted; at least 1.
    uint32_t RowCount() const;
    // The texts of one row: the address, the items (each followed by a blank) and the characters.
    std::string AddressText(uint32_t row) const;
    std::string ItemsText(uint32_t row) const;
    std::string CharsText(uint32_t row) const;
    // Cell columns where the hex and the character column begin.
    int32_t HexColumnCell() const { return m_addressDigits + 2; }
    int32_t CharColumnCell() const;
    // The cell of the caret in the row layout.
    int32_t CaretCell() const;
    uint32_t CaretRow() const;

    // A point given in cells (x may be a fraction of a cell) of the visible rows from firstRow.
    uint32_t HitTest(double x, int32_t y, uint32_t firstRow, Column& column, bool& rowEnd) const;
    // Moves the caret to the hit point; extend keeps the selection's anchor.
    void Click(double x, int32_t y, uint32_t firstRow, bool extend);

    // A typed printable character; empty when nothing changed.
    std::optional<Change> Type(char ch);
    void PressKey(Key key, bool shift, bool control, uint32_t visibleRows);
    void ToggleColumn() { m_column = m_column == Column::Hex ? Column::Chars : Column::Hex; }

    uint32_t Caret() const { return m_caret; }
    int32_t Nibble() const { return m_nibble; }
    Column CaretColumn() const { return m_column; }
    void SetCaret(uint32_t offset, Column column);
    uint32_t SelStart() const { return m_selStart; }
    uint32_t SelEnd() const { return m_selEnd; }
    bool HasSelection() const { return m_selStart != m_selEnd; }
    void SetSel(uint32_t start, uint32_t end);
    void SelectAll() { SetSel(0, Length()); }
    bool IsSelected(uint32_t offset) const { return offset >= m_selStart && offset < m_selEnd; }

    std::vector<uint8_t> SelectedBytes() const;
    // Removes the selection (refused in fixed-length mode); true when bytes went.
    bool DeleteSelection();
    // The clipboard's bytes: the binary count when offered, bounded by the bytes there are, otherwise up
    // to the first zero byte. Returns how many bytes were taken.
    uint32_t Paste(const std::vector<uint8_t>& bytes, std::optional<uint32_t> binaryCount);
    bool CanInsert() const { return !m_fixedLength; }

private:
    void Relayout();
    uint32_t ItemValue(uint32_t offset) const;
    uint32_t NextHighNibble(uint32_t offset) const;
    void MoveCaret(uint32_t offset, bool shift);
    uint32_t Insert(uint32_t offset, const uint8_t* bytes, uint32_t count);
    uint32_t Overwrite(uint32_t offset, const uint8_t* bytes, uint32_t count);
    bool AppendAtCaret();

    std::vector<uint8_t> m_data;
    std::vector<uint8_t> m_mask;
    uint32_t m_caret = 0;
    int32_t m_nibble = 0;
    Column m_column = Column::Hex;
    bool m_rowEnd = false;
    uint32_t m_selStart = 0;
    uint32_t m_selEnd = 0;
    uint32_t m_anchor = 0;
    int32_t m_itemsPerRow = 4;
    int32_t m_itemDigits = 8;
    uint32_t m_maxLength = kDefaultMaxLength;
    bool m_showChars = false;
    int32_t m_addressDigits = 9;
    uint64_t m_base = 0;
    bool m_bigEndian = false;
    bool m_fixedLength = false;
};
