/*
 * Carries an edit of one register from text controls and mouse back to the library. Open copies
 * the library register and fills the texts; typing and dragging then change only texts, the
 * selection and pending flags. UpdateParameters and ApplyFieldEdit validate through CheckNumber,
 * change the copy and call Commit, which writes it back and runs the handler. Selections are held
 * as drawing positions while the controls show bit numbers, and BitNumber converts between the
 * two. Close needs the old library pointer still set, because a Yes to its questions commits
 * through it.
 */
#include "RegisterEditLogic.h"

#include "FieldOverlap.h"
#include "NumberNotation.h"
#include "QuilletTexts.h"
#include "RegisterBlock.h"
#include "RegisterHitInfo.h"
#include "StringPrintf.h"

#include <algorithm>

namespace
{
constexpr ArgbColor kNoRegisterFill = 0xFFD3D3D3;
constexpr ArgbColor kChangedText = 0xFFFF0000;
constexpr ArgbColor kPlainText = 0xFF000000;

std::string Hex2(uint32_t component)
{
    // The mask lets callers pass a shifted colour whole: FF123456h shifted right by 16 is FF12h
    // and prints as "12h".
    return StringPrintf("%02Xh", component & 0xFF);
}
} // namespace

int32_t CRegisterEditLogic::BitNumber(int32_t position) const
{
    // The mapping is its own inverse, which is why PositionOf can call it too: at width 32 with
    // the bit order set, position 4 becomes 27 and 27 becomes 4.
    return m_working && m_working->GetBitOrder() ? Width() - 1 - position : position;
}

void CRegisterEditLogic::Open(CRegister* libraryRegister, const CRegisterBlock& block)
{
    // Comes first, since it may still commit pending edits to the previous library register
    // through m_library.
    Close();
    m_library = libraryRegister;
    m_working = std::make_unique<CRegister>(*libraryRegister);
    // The block decides both flags, whatever the register itself carried. They go into the copy
    // before the texts are built, because GetMemSpace below picks between the offset and the two
    // addresses.
    m_working->SetBitOrder(block.GetBitOrder());
    m_working->SetMemSpace(block.GetMemSpace());
    CRegister::SetShowValues(false);
    CRegister::SetShowNodeNumber(false);
    const int base = GetDefaultBase();
    offsetText = m_working->GetMemSpace() ? "" : FormatDwordText(base, m_working->GetOffset(), 24, true);
    localAddrText =
        m_working->GetMemSpace() ? FormatQwordText(base, m_working->GetLocalAddr(), 64, true) : "";
    rioAddrText = m_working->GetMemSpace() ? FormatQwordText(base, m_working->GetRIOAddr(), 64, true) : "";
    registerNameText = m_working->GetName();
    ClearFieldControls();
}

void CRegisterEditLogic::AskToKeepField()
{
    // Only a field loaded into a slot can be kept this way; a new one that was never added has no
    // slot, so it raises no question.
    if (m_selectedField >= 0 && m_fieldPending &&
        QuilletMessage("Do you want to keep the outstanding changes you have made to the current bitfield?",
                       MB_YESNO) == IDYES)
        UpdateBitfield();
}

void CRegisterEditLogic::Close()
{
    if (!m_working)
        return;
    // Both questions come before the reset below, because a Yes applies texts that are about to be
    // cleared and commits through m_library.
    AskToKeepField();
    if (m_parametersPending &&
        QuilletMessage("Do you want to keep the changes you have made to the current register?", MB_YESNO) ==
            IDYES)
        UpdateParameters();
    m_registerChanged = m_fieldPending = m_parametersPending = false;
    m_working.reset();
    m_library = nullptr;
    offsetText.clear();
    localAddrText.clear();
    rioAddrText.clear();
    registerNameText.clear();
    ClearFieldControls();
}

void CRegisterEditLogic::ClearFieldControls()
{
    lowerText.clear();
    upperText.clear();
    redText.clear();
    greenText.clear();
    blueText.clear();
    fieldNameText.clear();
    valueText.clear();
    descriptionText.clear();
    m_values.Clear();
    m_access = 0;
    m_selectedField = -1;
    // -1 at both ends marks no selection; Draw and MouseRelease test only the first.
    m_selectionFirst = m_selectionLast = -1;
    m_fieldPending = false;
}

bool CRegisterEditLogic::CheckNumber(const std::string& text, const char* label, uint64_t max, int base,
                                     int shownBase, EControl control, uint64_t& out)
{
    // base shapes only the limits in the messages, while shownBase goes to the parser. out stays
    // untouched on refusal, and m_focus keeps the control until TakeFocusRequest collects it.
    const std::string bounds =
        FormatQwordText(base, 0, 64, true) + " and " + FormatQwordText(base, max, 64, true);
    std::string trimmed = text;
    // For text of blanks alone find_first_not_of gives npos, so erase empties the copy and the
    // entry counts as missing. The copy serves this test only; the parser gets the original text.
    trimmed.erase(0, trimmed.find_first_not_of(" \t"));
    if (trimmed.empty())
    {
        QuilletMessage(StringPrintf("Missing %s.  Value must be between %s.", label, bounds.c_str()));
        m_focus = control;
        return false;
    }
    uint64_t value = 0;
    if (!ParseQwordEntry(text, &value, false, shownBase) || value > max)
    {
        QuilletMessage(StringPrintf("Invalid %s.  Value must be between %s.", label, bounds.c_str()));
        m_focus = control;
        return false;
    }
    out = value;
    return true;
}

bool CRegisterEditLogic::UpdateParameters()
{
    if (!m_working)
        return false;
    const int base = GetDefaultBase();
    uint64_t offset = 0;
    uint64_t local = 0;
    uint64_t rio = 0;
    // Both addresses are checked before either is stored, so a refused edit changes nothing.
    if (!m_working->GetMemSpace())
    {
        if (!CheckNumber(offsetText, "Register Offset", 0xFFFFFF, 16, base, EControl::Offset, offset))
            return false;
        m_working->SetOffset(static_cast<uint32_t>(offset));
    }
    else
    {
        if (!CheckNumber(localAddrText, "Local Register Address", 0x0FFFFFFFFFFFFFFFull, 16, base,
                         EControl::LocalAddr, local) ||
            !CheckNumber(rioAddrText, "RIO Memory Address", 0x3FFFFFFFFFFFFull, 16, base, EControl::RioAddr,
                         rio))
            return false;
        m_working->SetLocalAddr(local);
        m_working->SetRIOAddr(rio);
    }
    m_working->SetName(registerNameText);
    m_parametersPending = false;
    Commit();
    return true;
}

void CRegisterEditLogic::Commit()
{
    if (m_library)
        *m_library = *m_working;
    m_registerChanged = false;
    if (m_onCommit)
        m_onCommit();
}

void CRegisterEditLogic::SetSelection(int32_t first, int32_t last)
{
    m_selectionFirst = std::min(first, last);
    m_selectionLast = std::max(first, last);
}

void CRegisterEditLogic::ShowSelectionInFields()
{
    // With the bit order set the lower text gets the larger number: positions 4 to 7 of 32 show as
    // 27 and 24. ReadFieldControls accepts that, as it sorts after converting back.
    lowerText = std::to_string(BitNumber(m_selectionFirst));
    upperText = std::to_string(BitNumber(m_selectionLast));
    m_fieldPending = true;
}

void CRegisterEditLogic::BitRangeEdited()
{
    m_fieldPending = true;
    uint32_t lower = 0;
    uint32_t upper = 0;
    const auto width = static_cast<uint32_t>(Width());
    // Text that does not read, or a number at or beyond the width, only clears the drawn
    // selection; no message appears while the user is typing. At width 32 the highest accepted
    // number is 31.
    if (ParseDwordEntry(lowerText, &lower, false, 10) && ParseDwordEntry(upperText, &upper, false, 10) &&
        lower < width && upper < width)
        SetSelection(PositionOf(static_cast<int32_t>(lower)), PositionOf(static_cast<int32_t>(upper)));
    else
        m_selectionFirst = m_selectionLast = -1;
}

void CRegisterEditLogic::ToggleAccess()
{
    m_access = m_access == 0 ? 1 : 0;
    m_fieldPending = true;
}

bool CRegisterEditLogic::ReadFieldControls(CBitField& field)
{
    const auto maxBit = static_cast<uint64_t>(Width() - 1);
    uint64_t lower = 0;
    uint64_t upper = 0;
    uint64_t red = 0;
    uint64_t green = 0;
    uint64_t blue = 0;
    // The chain stops at the first refusal, so one message appears and the focus goes to that
    // control. field is filled only when all the checks have passed.
    if (!CheckNumber(lowerText, "Lower Bit Range Limit", maxBit, 10, 10, EControl::LowerBit, lower) ||
        !CheckNumber(upperText, "Upper Bit Range Limit", maxBit, 10, 10, EControl::UpperBit, upper) ||
        !CheckNumber(redText, "Red Color Component", 0xFF, 16, 16, EControl::Red, red) ||
        !CheckNumber(greenText, "Green Color Component", 0xFF, 16, 16, EControl::Green, green) ||
        !CheckNumber(blueText, "Blue Color Component", 0xFF, 16, 16, EControl::Blue, blue))
        return false;
    if (fieldNameText.empty())
    {
        QuilletMessage("You must enter a name for the bitfield.");
        m_focus = EControl::FieldName;
        return false;
    }
    const int32_t a = PositionOf(static_cast<int32_t>(lower));
    const int32_t b = PositionOf(static_cast<int32_t>(upper));
    // Converting can swap the ends: at width 32 with the bit order set, numbers 0 and 7 become
    // positions 31 and 24, stored as 24 to 31.
    field.SetBits(std::min(a, b), std::max(a, b));
    field.SetColor(0xFF000000u | static_cast<uint32_t>(red << 16 | green << 8 | blue));
    field.SetName(fieldNameText);
    field.SetAccess(m_access);
    for (const std::string& entry : m_values.Entries())
        field.AddValue(entry);
    return true;
}

bool CRegisterEditLogic::ApplyFieldEdit(int32_t updateSlot)
{
    if (!m_working)
        return false;
    CBitField field;
    if (!ReadFieldControls(field))
        return false;
    std::string lines;
    CRegister result;
    // The outcome is taken over from result only once the edit fits and any returned lines are
    // confirmed with OK; until then the controls keep the user's input. An updateSlot of -1 stands
    // for a new field.
    if (!ResolveFieldEdit(*m_working, field, updateSlot, lines, result))
    {
        QuilletMessage("A register holds at most 32 bit fields; this edit would need more.");
        return false;
    }
    if (!lines.empty() && QuilletMessage(lines, MB_OKCANCEL) != IDOK)
        return false;
    *m_working = result;
    m_registerChanged = true;
    ClearFieldControls();
    Commit();
    // ResolveFieldEdit does not report the slot of an added field, so it is found by its bit range
    // and loaded again; after an update the controls stay empty.
    if (updateSlot < 0)
        for (int32_t i = 0; i < m_working->GetNumBitFields(); ++i)
            if (m_working->GetBitField(i)->GetFirstBit() == field.GetFirstBit() &&
                m_working->GetBitField(i)->GetLastBit() == field.GetLastBit())
            {
                SelectField(i);
                break;
            }
    return true;
}

bool CRegisterEditLogic::AddBitfield()
{
    return ApplyFieldEdit(-1);
}

bool CRegisterEditLogic::UpdateBitfield()
{
    return m_selectedField >= 0 && ApplyFieldEdit(m_selectedField);
}

bool CRegisterEditLogic::DeleteBitfield()
{
    if (!m_working || !m_working->DeleteBitField(m_selectedField))
        return false;
    RefillReservedBits(*m_working);
    m_registerChanged = true;
    // The controls still describe the removed field, and m_selectedField would point at a slot
    // that may now hold another one.
    ClearFieldControls();
    Commit();
    return true;
}

void CRegisterEditLogic::SelectField(int32_t slot)
{
    const CBitField* field = m_working ? m_working->GetBitField(slot) : nullptr;
    if (field == nullptr)
        return;
    m_selectedField = slot;
    SetSelection(field->GetFirstBit(), field->GetLastBit());
    lowerText = std::to_string(BitNumber(field->GetFirstBit()));
    upperText = std::to_string(BitNumber(field->GetLastBit()));
    const ArgbColor color = field->GetColor();
    redText = Hex2(color >> 16);
    greenText = Hex2(color >> 8);
    blueText = Hex2(color);
    fieldNameText = field->GetName();
    m_access = field->GetAccess() == 1 ? 1 : 0;
    m_values.SetEntries(field->GetValues());
    valueText.clear();
    descriptionText.clear();
    m_fieldPending = false;
}

bool CRegisterEditLogic::DialogColor(ArgbColor& color)
{
    const struct
    {
        const std::string& text;
        const char* error;
    } parts[] = {{redText, "Invalid Red value\n"},
                 {greenText, "Invalid Green value\n"},
                 {blueText, "Invalid Blue value\n"}};
    uint32_t rgb = 0;
    for (const auto& part : parts)
    {
        // An empty component keeps this FFh. With "12h", empty and "0" the loop builds 12h, 12FFh
        // and then 12FF00h, and the opaque alpha is added at the end.
        uint32_t value = 0xFF;
        if (!part.text.empty() && (!ParseDwordEntry(part.text, &value, false, 16) || value > 0xFF))
        {
            QuilletMessage(part.error);
            return false;
        }
        rgb = rgb << 8 | value;
    }
    color = 0xFF000000u | rgb;
    return true;
}

void CRegisterEditLogic::SetColor(ArgbColor color)
{
    redText = Hex2(color >> 16);
    greenText = Hex2(color >> 8);
    blueText = Hex2(color);
    m_fieldPending = true;
}

std::string CRegisterEditLogic::ValueEntry(uint32_t value, const std::string& description)
{
    return StringPrintf("%u=%s", value, description.c_str());
}

bool CRegisterEditLogic::Pending()
{
    // Returns true so that the value commands can end in it. Only the list has changed by then;
    // its entries reach a bit field through ReadFieldControls.
    m_fieldPending = true;
    return true;
}

bool CRegisterEditLogic::AddValue()
{
    uint32_t value = 0;
    if (!ParseDwordEntry(valueText, &value, false))
    {
        QuilletMessage("Invalid offset value.");
        m_focus = EControl::Value;
        return false;
    }
    m_values.Append(ValueEntry(value, descriptionText));
    valueText.clear();
    descriptionText.clear();
    m_focus = EControl::Value;
    return Pending();
}

void CRegisterEditLogic::SelectValue(int32_t index)
{
    m_values.Select(index);
    if (m_values.Selected() < 0)
        return;
    const std::string& entry = m_values.Entries()[static_cast<size_t>(m_values.Selected())];
    // Splits at the first equals sign, so "5=a=b" gives "5" and "a=b".
    const size_t equals = entry.find('=');
    valueText = entry.substr(0, equals);
    descriptionText = equals == std::string::npos ? std::string() : entry.substr(equals + 1);
}

bool CRegisterEditLogic::UpdateValue()
{
    if (m_values.Selected() < 0)
    {
        GetUserPrompt().Beep(MB_OK);
        return false;
    }
    uint32_t value = 0;
    if (!ParseDwordEntry(valueText, &value, false))
    {
        QuilletMessage("Invalid offset value.");
        m_focus = EControl::Value;
        return false;
    }
    return m_values.Replace(ValueEntry(value, descriptionText)) && Pending();
}

bool CRegisterEditLogic::BitAt(int32_t x, int32_t y, int32_t& position) const
{
    if (!m_working || x < 0 || y < 0 || x > AreaWidth() || y > AreaHeight())
        return false;
    RegisterHitInfo hit;
    if (!m_working->HitTest(x, y, hit) || !hit.onBitCell || hit.bitPositionOrRow >= Width())
        return false;
    position = hit.bitPositionOrRow;
    return true;
}

void CRegisterEditLogic::MousePress(int32_t x, int32_t y)
{
    if (!bitSelectionMode)
        return;
    int32_t position = 0;
    if (!BitAt(x, y, position))
    {
        bitSelectionMode = false;
        return;
    }
    m_dragging = true;
    m_anchor = position;
    // Kept so that a release away from the bits can bring the former selection back.
    m_beforeFirst = m_selectionFirst;
    m_beforeLast = m_selectionLast;
    SetSelection(m_anchor, position);
    ShowSelectionInFields();
}

void CRegisterEditLogic::MouseMove(int32_t x, int32_t y)
{
    int32_t position = 0;
    if (!m_dragging || !BitAt(x, y, position))
        return;
    // The anchor stays one end while the mouse sets the other, in either direction: anchor 10 and
    // cell 6 select 6 to 10.
    SetSelection(m_anchor, position);
    ShowSelectionInFields();
}

void CRegisterEditLogic::MouseRelease(int32_t x, int32_t y)
{
    int32_t position = 0;
    const bool onBit = BitAt(x, y, position);
    if (m_dragging)
    {
        m_dragging = false;
        bitSelectionMode = false;
        if (onBit)
            SetSelection(m_anchor, position);
        else
            SetSelection(m_beforeFirst, m_beforeLast);
        // The restored selection may be the empty one, and -1 has no bit number to show.
        if (m_selectionFirst >= 0)
            ShowSelectionInFields();
        return;
    }
    if (!onBit)
        return;
    AskToKeepField();
    // The loop reads the register afresh, because keeping the old field may have changed the
    // fields and their slots.
    for (int32_t i = 0; m_working && i < m_working->GetNumBitFields(); ++i)
    {
        const CBitField& field = *m_working->GetBitField(i);
        if (field.GetFirstBit() <= position && position <= field.GetLastBit())
        {
            SelectField(i);
            return;
        }
    }
}

int32_t CRegisterEditLogic::AreaHeight() const
{
    return (m_working ? m_working->GetDrawHeight(false) : CRegister().GetDrawHeight(false)) + 12;
}

void CRegisterEditLogic::Draw(CCanvas& canvas) const
{
    if (!m_working)
    {
        canvas.FillRectangle({0, 0, AreaWidth(), AreaHeight()}, kNoRegisterFill);
        return;
    }
    canvas.FillRectangle({0, 0, AreaWidth(), AreaHeight()}, 0xFFFFFFFF);
    int32_t y = 0;
    m_working->Draw(canvas, 0, y, 0, "<RegSetName>", 0, 0, m_registerChanged ? kChangedText : kPlainText,
                    false, m_selectionFirst >= 0, m_selectionFirst, m_selectionLast, m_selectedField);
}

CRegisterEditLogic::EControl CRegisterEditLogic::TakeFocusRequest()
{
    const EControl focus = m_focus;
    // Handed out once, so a later call does not move the focus again for an old refusal.
    m_focus = EControl::None;
    return focus;
}
