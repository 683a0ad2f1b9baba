#pragma once

#include "IDT_DFE_Params.h"

#include <array>
#include <cstdint>
#include <string>

// "DFE Scan Algorithm" (dialog 316): the bit error rate the measurements aim at, "Clear Taps at Start" and
// per tap From, To, By and Max Errs; kept in the preferences.
class CIDT_DFE_ScanParamsDlgLogic
{
public:
    enum Field
    {
        kNone,
        kMin,
        kMax,
        kDelta,
        kMaxErrs
    };
    struct TapText
    {
        std::string Min, Max, Delta, MaxErrs;
    };

    // basis: the port's speed and the measured read time; the BER choices come from the preferences.
    explicit CIDT_DFE_ScanParamsDlgLogic(const DfeBasis& basis);

    int BerIntIndex = 0; // "1".."9"
    int BerExpIndex = 0; // "7".."12"
    bool ClearTaps = false;
    std::array<TapText, 5> Taps;

    // "Time = %f seconds" for the ratio scan and for the one-at-a-time scan.
    std::string RatioTimeText() const;
    std::string OneAtATimeTimeText() const;

    // Go: checks every row (a message and the focus on the first bad field on failure), stores the
    // preferences and the parameters of the chosen scan.
    bool Accept(bool ratioScan);
    Field FocusField() const { return m_focus; }
    int FocusTap() const { return m_focusTap; }
    const DfeScanParams& Params() const { return m_params; }
    DfeBasis Basis() const;

private:
    bool Check(int tap, DfeTapRange& range);
    bool Fail(Field field, int tap, const std::string& text, const std::string& caption);
    double Seconds() const { return Basis().MeasurementSeconds(); }
    DfeTapRange Typed(int tap) const;

    DfeBasis m_basis;
    DfeScanParams m_params;
    Field m_focus = kNone;
    int m_focusTap = 0;
};
