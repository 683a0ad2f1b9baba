#include "IDT_DFE_Params.h"

#include <cmath>

double DfeBasis::MeasurementSeconds() const
{
    const double bits = static_cast<double>(Mantissa) * std::pow(10.0, static_cast<double>(Exponent));
    return bits / (static_cast<double>(SpeedMHz == 0 ? 1250 : SpeedMHz) * 1e6);
}

DfeBasis DfeBasis::WithBer(int mantissaIndex, int exponentIndex, uint32_t firstExponent) const
{
    DfeBasis basis = *this;
    basis.Mantissa = static_cast<uint32_t>(mantissaIndex + 1);
    basis.Exponent = firstExponent + static_cast<uint32_t>(exponentIndex);
    return basis;
}

uint64_t DfeBasis::ReadsPerMeasurement() const
{
    if (!(ReadSeconds > 0))
        return 1;
    const double n = MeasurementSeconds() / ReadSeconds + 0.5;
    return n < 1 ? 1 : static_cast<uint64_t>(n);
}

int32_t DfeLoopDelta(int32_t delta)
{
    return delta < 1 ? 1 : delta;
}

uint64_t DfeTapValueCount(const DfeTapRange& range)
{
    if (range.Max < range.Min)
        return 0;
    return static_cast<uint64_t>(range.Max - range.Min) / static_cast<uint64_t>(DfeLoopDelta(range.Delta)) +
           1;
}
