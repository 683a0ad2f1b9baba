#pragma once

#include "CpsGen2Lanes.h"

#include <array>
#include <cstdint>
#include <vector>

// The parameters of the three equaliser procedures, as their dialogs leave them.
struct DfeTapRange
{
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t Delta = 1;
    uint64_t MaxErrs = 0;
};

struct DfeScanParams
{
    bool RatioScan = true;
    int32_t Ratio = 2;
    bool ClearTaps = false; // "Clear Taps at Start"
    uint64_t Reads = 4096;  // reads per measurement
    std::array<DfeTapRange, 5> Taps{
        {{8, 8, 1, 256}, {0, 31, 1, 128}, {0, 15, 1, 64}, {0, 7, 1, 32}, {0, 3, 1, 16}}};
};

struct DfeMonitorParams
{
    uint64_t Samples = 4096;
    uint32_t Leak = 1;
    uint64_t FailCount = 5;
    uint32_t Iterations = 5; // all ones: until Cancel
    bool LogIterations = true;
};

struct DfeAdjustStep
{
    int Tap = 1;
    int32_t Delta = 1;
};

struct DfeAdjustParams
{
    uint64_t Reads = 1000;
    uint32_t Iterations = 4;
    std::vector<DfeAdjustStep> Sequence{{1, 1}, {2, 1}, {3, 1}, {4, 1}};
};

// The measurement basis: one error in m x 10^e bits at the port's speed, with t seconds per register read.
struct DfeBasis
{
    uint32_t Mantissa = 1;
    uint32_t Exponent = 7;
    uint32_t SpeedMHz = 1250;
    double ReadSeconds = 0;

    // The basis with the BER drop-downs' choice: m = mantissaIndex + 1, e = firstExponent + exponentIndex.
    DfeBasis WithBer(int mantissaIndex, int exponentIndex, uint32_t firstExponent) const;
    // T = m x 10^e / (speed x 10^6) seconds.
    double MeasurementSeconds() const;
    // N = T / t rounded; 1 when t is not known.
    uint64_t ReadsPerMeasurement() const;
};

// The values a tap's loop takes from Min to Max by Delta (a Delta below 1 counts as 1); 0 when Max < Min.
uint64_t DfeTapValueCount(const DfeTapRange& range);
// Delta as the loops use it.
int32_t DfeLoopDelta(int32_t delta);
