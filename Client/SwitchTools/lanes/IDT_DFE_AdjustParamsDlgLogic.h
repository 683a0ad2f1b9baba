#pragma once

#include "IDT_DFE_Params.h"

#include <array>
#include <string>

// "DFE Adjust Algorithm" (dialog 318): the bit error rate of a measurement, the iterations and up to five
// steps of the sequence (a tap and a delta, each included by its check box); kept in the preferences.
class CIDT_DFE_AdjustParamsDlgLogic
{
public:
    struct Step
    {
        bool Enabled = false;
        int TapIndex = 0; // "0".."4"
        std::string Delta = "1";
    };

    explicit CIDT_DFE_AdjustParamsDlgLogic(const DfeBasis& basis);

    int BerIntIndex = 0;     // "1".."9"
    int BerExpIndex = 0;     // "7".."12"
    int IterationsIndex = 3; // "1".."10"
    std::array<Step, 5> Steps;

    // Go: a delta that does not read as a number gets a message and the focus (FocusStep); otherwise the
    // preferences and the parameters are stored.
    bool Accept();
    int FocusStep() const { return m_focus; }
    const DfeAdjustParams& Params() const { return m_params; }
    DfeBasis Basis() const;

private:
    DfeBasis m_basis;
    DfeAdjustParams m_params;
    int m_focus = -1;
};
