#pragma once

#include "IDT_DFE_Params.h"

// "DFE Monitor Algorithm" (dialog 317): the bit error rate of a sample, the leak, the error count that
// fails the lane and the number of iterations; kept in the preferences as drop-down indexes.
class CIDT_DFE_MonitorParamsDlgLogic
{
public:
    explicit CIDT_DFE_MonitorParamsDlgLogic(const DfeBasis& basis);

    int BerIntIndex = 0;      // "1".."9"
    int BerExpIndex = 0;      // "9".."14"
    int LeakIndex = 0;        // "1".."9"
    int MaxErrCountIndex = 4; // "1".."9"
    int IterationsIndex = 4;  // "1".."10"

    // Go: stores the preferences and the parameters.
    void Accept();
    const DfeMonitorParams& Params() const { return m_params; }
    DfeBasis Basis() const;

private:
    DfeBasis m_basis;
    DfeMonitorParams m_params;
};
