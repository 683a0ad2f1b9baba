// Drawing and hit testing of CRegister. The layout is fixed in pixels: a header row, a bit ruler and
// one 50-pixel row per byte, fields cut into one segment per row.
#include "Register.h"

#include "StringPrintf.h"
#include "TextEncoding.h"

#include <algorithm>
#include <cinttypes>

namespace
{
constexpr ArgbColor kLightGrey = 0xFFD3D3D3;
constexpr ArgbColor kBlack = 0xFF000000;
constexpr ArgbColor kWhite = 0xFFFFFFFF;
// The top byte is the alpha, so this half-transparent blue lets the fields show through when Draw
// lays it over them.
constexpr ArgbColor kSelection = 0x80ADD8E6;
constexpr CanvasPen kOutline{kBlack, 1};
// Drawing and HitTest both take the row and cell size from here. The 5-pixel margin and the
// 16-pixel header and ruler heights are literals in each, so a change to one of those has to be
// made in both.
constexpr int32_t kRowHeight = 50;
constexpr int32_t kCellWidth = 100;
constexpr size_t kMaxTextCharacters = 255;

const CanvasFont kHeaderFont{"Arial", 12, true};
const CanvasFont kFieldFont{"Arial", 10, false};

// Settings shared by every register rather than held in each one. The bitmap ids count only while
// headerButtons is set; until then DrawHeader draws the two button cells empty.
struct DrawingSwitches
{
    bool headerButtons = false;
    int32_t closeId = 0;
    int32_t collapseId = 0;
    int32_t expandId = 0;
    bool showValues = false;
    bool showNodeNumber = false;
};

DrawingSwitches& Switches()
{
    static DrawingSwitches switches;
    return switches;
}

void Cell(CCanvas& canvas, const CanvasRect& rect, ArgbColor fill)
{
    canvas.FillRectangle(rect, fill);
    canvas.DrawRectangle(rect, kOutline);
}

// The limit counts characters, not bytes, so a multi-byte character is not split. Text is centred
// vertically in its box; only the horizontal alignment is the caller's choice.
void Text(CCanvas& canvas, const std::string& text, const CanvasRect& box, const CanvasFont& font,
          ArgbColor color, CanvasAlign horizontal)
{
    canvas.DrawText(LimitUtf8Characters(text, kMaxTextCharacters), box, font, color, horizontal,
                    CanvasAlign::Center);
}
// Each line of text cut, with "…" in place of what was cut, to what fits in width: a one-bit field's
// cell is narrow, and a centred name wider than it would lose both its ends.
std::string FitLines(CCanvas& canvas, const std::string& text, const CanvasFont& font, int32_t width)
{
    std::string fitted;
    size_t start = 0;
    // The test is <= so that an empty text, or one ending in a newline, still yields its last,
    // empty line: "a\n" gives "a" and then "".
    while (start <= text.size())
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string whole = text.substr(start, end - start);
        // Each cut starts again from the whole line, so only one ellipsis is ever added: "ABCD" is
        // tried whole, then as "ABC…", "AB…" and "A…". The loop ends there even if that is still
        // too wide, which also bounds it for a tiny width.
        std::string line = whole;
        // Bytes bound the characters from above; counts past the last character give the whole line.
        for (size_t keep = whole.size(); keep > 1 && canvas.MeasureText(line, font).width > width;)
            line = LimitUtf8Characters(whole, --keep) + "\u2026";
        fitted += (start ? "\n" : "") + line;
        start = end + 1;
    }
    return fitted;
}
} // namespace

void CRegister::SetHeaderButtonBitmaps(int32_t closeId, int32_t collapseId, int32_t expandId)
{
    DrawingSwitches& switches = Switches();
    switches.closeId = closeId;
    switches.collapseId = collapseId;
    switches.expandId = expandId;
    switches.headerButtons = true;
}

void CRegister::SetShowValues(bool show)
{
    Switches().showValues = show;
}

void CRegister::SetShowNodeNumber(bool show)
{
    Switches().showNodeNumber = show;
}

void CRegister::ResetDrawingSwitches()
{
    Switches() = DrawingSwitches();
}

// Must equal the distance by which Draw moves y. Collapsed that is 2 + 16 + 2 = 20; expanded, the
// ruler adds 16 to give 36 plus the rows, so 32 bits take 4 * 50 + 36 = 236.
int32_t CRegister::GetDrawHeight(bool collapsed) const
{
    return collapsed ? 20 : (m_width / 8) * kRowHeight + 36;
}

// The 8-bit case is tested first, so such a register shows its bare offset whatever its memory
// space, and addressBase is ignored. Otherwise an offset of 0x100 with a base of 0x1000 is shown
// as 0x1100.
std::string CRegister::AddressText(uint32_t addressBase) const
{
    if (m_width == 8)
        return StringPrintf("Offset: 0x%X", m_offset);
    if (!m_memSpace)
        return StringPrintf("Maintenance Offset: 0x%X  ", m_offset + addressBase);
    return StringPrintf("Register Address: 0x%" PRIX64 "/0x%" PRIX64 "  ", m_localAddr + addressBase,
                        m_rioAddr + addressBase);
}

void CRegister::DrawHeader(CCanvas& canvas, int32_t x, int32_t y, int32_t nodeNumber,
                           const std::string& setName, uint32_t addressBase, uint32_t value,
                           ArgbColor textColor, bool collapsed) const
{
    const DrawingSwitches& switches = Switches();
    // The five cells adjoin and add up to 60 + 484 + 324 + 16 + 16 = 900 pixels, the width of the
    // nine 100-pixel cells below them.
    const CanvasRect node{x + 5, y, 60, 16};
    const CanvasRect name{x + 65, y, 484, 16};
    const CanvasRect address{x + 549, y, 324, 16};
    const CanvasRect collapseButton{x + 873, y, 16, 16};
    const CanvasRect closeButton{x + 889, y, 16, 16};
    for (const CanvasRect& rect : {node, name, address, collapseButton, closeButton})
        Cell(canvas, rect, kLightGrey);
    if (switches.showNodeNumber)
        Text(canvas, StringPrintf("Node %d", nodeNumber + 1), node, kHeaderFont, textColor,
             CanvasAlign::Near);
    std::string title = "  " + GetDisplayName(setName);
    if (switches.showValues)
        title += StringPrintf("= 0x%08X", value);
    Text(canvas, title, name, kHeaderFont, textColor, CanvasAlign::Near);
    Text(canvas, AddressText(addressBase), address, kHeaderFont, textColor, CanvasAlign::Far);
    if (switches.headerButtons)
    {
        // The button shows what a click would do, so a collapsed register gets the expand image.
        canvas.DrawImage(collapsed ? switches.expandId : switches.collapseId, collapseButton);
        canvas.DrawImage(switches.closeId, closeButton);
    }
}

void CRegister::DrawRuler(CCanvas& canvas, int32_t x, int32_t y) const
{
    for (int32_t i = 0; i < 9; ++i)
    {
        const CanvasRect cell{x + 5 + kCellWidth * i, y, kCellWidth, 16};
        Cell(canvas, cell, kLightGrey);
        // Cell 0 is the caption. The other eight number the bits within a byte, 7 down to 0 with
        // m_bitOrder set and 0 up to 7 without.
        const std::string text = i == 0 ? "Bits" : std::to_string(m_bitOrder ? 8 - i : i - 1);
        Text(canvas, text, cell, kHeaderFont, kBlack, CanvasAlign::Center);
    }
}

void CRegister::DrawRowLabels(CCanvas& canvas, int32_t x, int32_t y) const
{
    for (int32_t r = 0; r < m_width / 8; ++r)
    {
        const CanvasRect cell{x + 5, y + kRowHeight * r, kCellWidth, kRowHeight};
        Cell(canvas, cell, kWhite);
        // With m_bitOrder set, a 32-bit register is labelled 31:24 in its first row and 07:00 in
        // its last; without it, 00:07 to 24:31. Only the labels change, since field positions
        // always run from the top left.
        const int32_t first = m_bitOrder ? m_width - 1 - 8 * r : 8 * r;
        const int32_t last = m_bitOrder ? m_width - 1 - (8 * r + 7) : 8 * r + 7;
        Text(canvas, StringPrintf("%02d:%02d", first, last), cell, kHeaderFont, kBlack, CanvasAlign::Center);
    }
}

void CRegister::DrawField(CCanvas& canvas, int32_t x, int32_t y, int32_t index, uint32_t value,
                          ArgbColor textColor, bool selected) const
{
    const CBitField& field = *m_fields[index];
    if (!field.FitsWidth(m_width))
        return; // such a field was refused when loaded; one set by hand is not drawn past the cells
    const uint32_t fieldValue = field.GetFieldValue(value, m_width);
    const bool showValues = Switches().showValues;
    const std::string label = field.GetName() + " [" + field.GetAccessText() + "]";
    std::string full = showValues ? label + "\n" + FormatFieldValue(field, fieldValue) : label;
    const std::string description = showValues ? field.GetValueDescription(fieldValue) : std::string();
    // Shorter than 16 characters, not bytes: a description outside ASCII counts as the user sees it.
    if (!description.empty() && LimitUtf8Characters(description, 15).size() == description.size())
        full += "\n(" + description + ")";
    const int32_t f = field.GetFirstBit();
    const int32_t l = field.GetLastBit();
    // One segment per byte row touched. A field at positions 4 to 11 gets 400 pixels from x + 505
    // in row 0 and 400 from x + 105 in row 1, because start and end are clipped to each row.
    for (int32_t r = f / 8; r <= l / 8; ++r)
    {
        const int32_t start = std::max(f, 8 * r);
        const int32_t end = std::min(l, 8 * r + 7);
        const CanvasRect cell{x + 105 + kCellWidth * (start % 8), y + kRowHeight * r,
                              kCellWidth * (end - start + 1), kRowHeight};
        canvas.FillRectangle(cell, field.GetColor());
        if (selected)
            canvas.DrawRectangle({cell.x + 1, cell.y + 1, cell.width - 1, cell.height - 1}, {kBlack, 2});
        else
            canvas.DrawRectangle(cell, kOutline);
        // Rows after the field's first carry only the label, so value and description appear once.
        // The 4 pixels keep centred text off the outline.
        Text(canvas, FitLines(canvas, f < 8 * r ? label : full, kFieldFont, cell.width - 4), cell, kFieldFont,
             textColor, CanvasAlign::Center);
    }
}

// On return y lies just below the register, so a caller can stack registers by passing the same
// variable on. A selectedField that matches no slot, such as -1, highlights none.
void CRegister::Draw(CCanvas& canvas, int32_t x, int32_t& y, int32_t nodeNumber, const std::string& setName,
                     uint32_t addressBase, uint32_t value, ArgbColor textColor, bool collapsed,
                     bool showSelection, int32_t firstSelected, int32_t lastSelected,
                     int32_t selectedField) const
{
    y += 2;
    DrawHeader(canvas, x, y, nodeNumber, setName, addressBase, value, textColor, collapsed);
    y += 16;
    if (collapsed)
    {
        y += 2;
        return;
    }
    DrawRuler(canvas, x, y);
    y += 16;
    DrawRowLabels(canvas, x, y);
    // Fields come before the selection, which has to lie on top of them to be seen.
    for (int32_t i = 0; i < m_numFields; ++i)
        DrawField(canvas, x, y, i, value, textColor, i == selectedField);
    if (showSelection)
    {
        // Positions beyond the register's width have no cells to cover.
        for (int32_t p = std::max(firstSelected, 0); p <= std::min(lastSelected, m_width - 1); ++p)
            canvas.FillRectangle(
                {x + 105 + kCellWidth * (p % 8), y + kRowHeight * (p / 8), kCellWidth, kRowHeight},
                kSelection);
    }
    y += kRowHeight * (m_width / 8) + 2;
}

// Peels off the header, the ruler and then the rows from the top, making py relative to the next
// band each time. The result is reset first, so no flag survives from an earlier call.
bool CRegister::HitTest(int32_t px, int32_t py, RegisterHitInfo& hit) const
{
    hit = RegisterHitInfo();
    if (py < 4 || px < 5)
        return false;
    px -= 5;
    py -= 4;
    if (py < 16)
    {
        hit.inHeader = true;
        hit.onTitle = px < 873;
        hit.onCollapseButton = px >= 873 && px < 889;
        hit.onCloseButton = px >= 889 && px < 905;
        return px < 905;
    }
    py -= 16;
    if (py < 16)
    {
        // The ruler counts as header but sets neither the title nor a button flag.
        hit.inHeader = true;
        return true;
    }
    py -= 16;
    const int32_t row = py / kRowHeight;
    const int32_t column = px / kCellWidth;
    if (row >= 4 || column > 8)
        return false; // below the rows, or right of the last bit cell
    // Holds the row for a hit on a row label; a hit on a bit cell overwrites it with the bit
    // position below.
    hit.bitPositionOrRow = row;
    if (column == 0)
    {
        hit.onRowLabel = true;
        return true;
    }
    // Column 0 is the label, hence the - 1: column 3 of row 1 is position 3 - 1 + 8 = 10, counted
    // from the top left as the fields' bits are.
    const int32_t position = column - 1 + 8 * row;
    hit.onBitCell = true;
    hit.bitPositionOrRow = position;
    hit.fieldIndex = -1;
    // Stops at the first field that covers the position, so the lowest slot wins where fields
    // overlap.
    for (int32_t i = 0; i < m_numFields && hit.fieldIndex < 0; ++i)
    {
        if (m_fields[i]->GetFirstBit() <= position && position <= m_fields[i]->GetLastBit())
            hit.fieldIndex = i;
    }
    return true;
}
