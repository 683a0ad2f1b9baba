#pragma once

#include "Canvas.h"
#include "EntryList.h"
#include "Register.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CRegisterBlock;

// The register editor of the window's right half: a working copy of one library register, the texts of
// its parameter, bit-field and value-list controls, the bit selection on its drawing, and the rules that
// apply an edit. Every applied edit is committed to the library register at once.
class CRegisterEditLogic
{
public:
    // The control that an edit's check sends the focus to.
    enum class EControl
    {
        None,
        Offset,
        LocalAddr,
        RioAddr,
        LowerBit,
        UpperBit,
        Red,
        Green,
        Blue,
        FieldName,
        Value,
    };

    // Called after every commit: the library register holds the working register's contents.
    void SetCommitHandler(std::function<void()> handler) { m_onCommit = std::move(handler); }

    // Starts editing libraryRegister, whose bit order and memory space follow block.
    void Open(CRegister* libraryRegister, const CRegisterBlock& block);
    // Asks about pending edits (Yes applies them), then drops the working register.
    void Close();
    bool HasWorkingRegister() const { return m_working != nullptr; }
    const CRegister* Working() const { return m_working.get(); }
    CRegister* LibraryRegister() const { return m_library; }
    bool IsMaintenance() const { return m_working && !m_working->GetMemSpace(); }
    int32_t Width() const { return m_working ? m_working->GetNumBits() : 32; }

    // Register parameters.
    std::string offsetText;
    std::string localAddrText;
    std::string rioAddrText;
    std::string registerNameText;
    void ParametersEdited() { m_parametersPending = true; }
    bool UpdateParameters();

    // Bit-field controls.
    std::string lowerText;
    std::string upperText;
    std::string redText;
    std::string greenText;
    std::string blueText;
    std::string fieldNameText;
    int32_t Access() const { return m_access; }
    // After typing in either bit-range field: the selection follows when both hold bit numbers.
    void BitRangeEdited();
    // After typing in a colour or the field name.
    void FieldEdited() { m_fieldPending = true; }
    void ToggleAccess();
    bool AddBitfield();
    bool UpdateBitfield();
    bool DeleteBitfield();
    // Loads the field of slot into the controls and selects its bits.
    void SelectField(int32_t slot);
    // The colour dialog's starting colour from R, G and B (an empty field counts as FFh); false after the
    // message for a component that does not read.
    bool DialogColor(ArgbColor& color);
    void SetColor(ArgbColor color);

    // Values of the selected field.
    std::string valueText;
    std::string descriptionText;
    CEntryList& Values() { return m_values; }
    bool AddValue();
    void SelectValue(int32_t index);
    bool UpdateValue();
    bool MoveValueUp() { return m_values.MoveUp() && Pending(); }
    bool MoveValueDown() { return m_values.MoveDown() && Pending(); }
    bool DeleteValue() { return m_values.Delete() && Pending(); }
    // "%u=%s": a value of 2^31 and above reads as the unsigned number it is.
    static std::string ValueEntry(uint32_t value, const std::string& description);

    // The mouse on the drawing, in coordinates relative to the drawing's origin.
    bool bitSelectionMode = false;
    void MousePress(int32_t x, int32_t y);
    void MouseMove(int32_t x, int32_t y);
    void MouseRelease(int32_t x, int32_t y);
    bool Dragging() const { return m_dragging; }
    // The drawing's size: the register's drawing plus its margins.
    static int32_t AreaWidth() { return CRegister::GetDrawWidth() + 10; }
    int32_t AreaHeight() const;
    void Draw(CCanvas& canvas) const;

    int32_t SelectionFirst() const { return m_selectionFirst; }
    int32_t SelectionLast() const { return m_selectionLast; }
    int32_t SelectedField() const { return m_selectedField; }
    bool RegisterChanged() const { return m_registerChanged; }
    bool FieldPending() const { return m_fieldPending; }
    bool ParametersPending() const { return m_parametersPending; }
    // Where the last refused check wants the focus; None once read.
    EControl TakeFocusRequest();

    bool CanAddBitfield() const { return m_working && m_fieldPending; }
    bool CanUpdateBitfield() const { return m_working && m_fieldPending && m_selectedField >= 0; }
    bool CanDeleteBitfield() const { return m_working && m_selectedField >= 0; }
    bool CanUpdateParameters() const { return m_working && m_parametersPending; }

    // The bit number shown for a position, and the position a shown number stands for.
    int32_t BitNumber(int32_t position) const;
    int32_t PositionOf(int32_t bitNumber) const { return BitNumber(bitNumber); }

private:
    bool Pending();
    bool ApplyFieldEdit(int32_t updateSlot);
    bool ReadFieldControls(CBitField& field);
    bool CheckNumber(const std::string& text, const char* label, uint64_t max, int base, int shownBase,
                     EControl control, uint64_t& out);
    void Commit();
    void ClearFieldControls();
    void ShowSelectionInFields();
    void SetSelection(int32_t first, int32_t last);
    bool BitAt(int32_t x, int32_t y, int32_t& position) const;
    void AskToKeepField();

    CRegister* m_library = nullptr;
    std::unique_ptr<CRegister> m_working;
    int32_t m_access = 0;
    CEntryList m_values;
    int32_t m_selectedField = -1;
    int32_t m_selectionFirst = -1;
    int32_t m_selectionLast = -1;
    int32_t m_anchor = -1;
    int32_t m_beforeFirst = -1;
    int32_t m_beforeLast = -1;
    bool m_dragging = false;
    bool m_registerChanged = false;
    bool m_fieldPending = false;
    bool m_parametersPending = false;
    EControl m_focus = EControl::None;
    std::function<void()> m_onCommit;
};
