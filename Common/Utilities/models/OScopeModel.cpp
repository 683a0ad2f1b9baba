/*
 * Turns appended samples into the geometry of a scrolling strip chart. Client size, range and
 * decimals feed Layout, which derives the plot rectangle and the pixels per unit; the plot's width
 * then bounds the histories. AppendPoint stores samples and, under automatic range, may move the
 * limits through SetRange. NewSegment has to be read before AdvancePoint, which overwrites the
 * previous sample with the current one.
 */
#include "OScopeModel.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kSteps[] = {1, 2, 4, 5, 8};
constexpr int kMaxDecimals = 9;
// Rows beyond this distance from the plot are all drawn alike (and stay within int).
constexpr double kRowLimit = 1e6;

// NaN and infinities become 0, so that they cannot spoil the range or the row arithmetic.
double Finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// The whole part of the base-10 logarithm without its sign: 250 gives 2 and 0.05 gives 1. Zero has
// no logarithm, hence the early return.
int IntegerDigits(double value)
{
    if (value == 0 || !std::isfinite(value))
        return 0;
    return static_cast<int>(std::abs(std::trunc(std::log10(std::abs(value)))));
}
} // namespace

COScopeModel::COScopeModel()
{
    Layout();
}

void COScopeModel::SetClientSize(int width, int height)
{
    m_client = {0, 0, std::max(width, 0), std::max(height, 0)};
    Layout();
    Trim();
}

// The plot is inset in the client area, its left edge moved right far enough for the labels.
void COScopeModel::Layout()
{
    // With the initial range 0 to 1 and no decimals the left edge lies at (0 + 4 + 0) * 6 = 24.
    m_plot.left = m_client.left + (LabelDigits(m_lower, m_upper) + 4 + m_decimals) * 6;
    m_plot.top = m_client.top + kInsetTop;
    m_plot.right = std::max(m_client.right - kInsetRight, m_plot.left);
    m_plot.bottom = std::max(m_client.bottom - kInsetBottom, m_plot.top);
    m_factor = m_plot.Height() / (m_upper - m_lower);
}

int COScopeModel::Capacity() const
{
    return std::max(m_plot.Width(), 0) / kShift;
}

void COScopeModel::Trim()
{
    const size_t capacity = static_cast<size_t>(Capacity());
    for (auto& history : m_history)
        while (history.size() > capacity)
            history.pop_front();
}

void COScopeModel::SetTraceCount(int n)
{
    m_traceCount = std::clamp(n, 0, kMaxTraces);
}

void COScopeModel::SetAutoRange(bool on, int decimals)
{
    m_autoRange = on;
    if (on)
        m_decimals = std::clamp(decimals, 0, kMaxDecimals);
    Layout();
}

void COScopeModel::SetRange(double lower, double upper, int decimals)
{
    lower = Finite(lower);
    upper = Finite(upper);
    // An inverted range is replaced too: 10 to 3 becomes 10 to 11. Layout divides by the
    // difference.
    if (!(upper > lower))
        upper = lower + 1;
    m_lower = lower;
    m_upper = upper;
    m_decimals = std::clamp(decimals, 0, kMaxDecimals);
    Layout();
    // Comes after Layout because longer labels narrow the plot and so lower the capacity.
    Trim();
}

bool COScopeModel::AppendPoint(const double* values)
{
    if (m_traceCount == 0)
        return false;
    const size_t capacity = static_cast<size_t>(Capacity());
    for (int t = 0; t < m_traceCount; ++t)
    {
        m_current[t] = Finite(values[t]);
        auto& history = m_history[t];
        history.push_back(m_current[t]);
        while (history.size() > capacity)
            history.pop_front();
    }
    if (!m_autoRange)
        return false;
    // The range fits every sample kept.
    double maximum = m_current[0];
    // Seeded from the newest sample, since at capacity 0 the histories are already empty again.
    double minimum = maximum;
    for (int t = 0; t < m_traceCount; ++t)
    {
        for (double sample : m_history[t])
        {
            maximum = std::max(maximum, sample);
            minimum = std::min(minimum, sample);
        }
    }
    double lower = 0, upper = 0;
    ChooseRange(minimum, maximum, lower, upper);
    if (lower == m_lower && upper == m_upper)
        return false;
    SetRange(lower, upper, 0);
    return true;
}

void COScopeModel::ChooseRange(double minimum, double maximum, double& lower, double& upper)
{
    double multiplier = 1;
    int step = 0;
    auto next = [&]
    {
        if (++step == 5)
        {
            step = 0;
            multiplier *= 10;
        }
    };
    upper = 0;
    if (maximum > 0)
    {
        // Stops at the first limit strictly above the maximum: 37 passes 1, 2, 4, 5, 8, 10 and 20
        // and gets 40, while 8 gets 10.
        while (kSteps[step] * multiplier <= maximum)
            next();
        upper = kSteps[step] * multiplier;
    }
    lower = 0;
    if (minimum < 0)
    {
        // Only the step restarts; the multiplier stays where the upper limit left it, so a maximum
        // of 37 with a minimum of -3 gives 40 and -10.
        step = 0;
        while (-kSteps[step] * multiplier >= minimum)
            next();
        lower = -kSteps[step] * multiplier;
    }
    if (upper == lower)
        upper = lower + 1;
}

int COScopeModel::LabelDigits(double lower, double upper)
{
    return std::max(IntegerDigits(lower), IntegerDigits(upper));
}

void COScopeModel::Reset()
{
    for (auto& history : m_history)
        history.clear();
    ForgetPreviousPoints();
}

void COScopeModel::ForgetPreviousPoints()
{
    m_hasValue.fill(false);
}

void COScopeModel::AdvancePoint(int trace)
{
    m_previous.at(trace) = m_current.at(trace);
    m_hasValue[trace] = true;
}

void COScopeModel::AdvancePoints()
{
    for (int t = 0; t < m_traceCount; ++t)
        AdvancePoint(t);
}

int COScopeModel::ValueRow(double value) const
{
    const double row = m_plot.bottom - (value - m_lower) * m_factor;
    // Clamped before the cast, as converting a double beyond int's range is undefined.
    return static_cast<int>(std::clamp(row, m_plot.top - kRowLimit, m_plot.bottom + kRowLimit));
}

COScopeModel::Segment COScopeModel::NewSegment(int trace) const
{
    // The ends lie 4 pixels apart, the distance scrolled per sample, so successive segments join.
    return {m_plot.right - kPreviousPointOffset, ValueRow(m_previous.at(trace)),
            m_plot.right - kNewPointOffset, ValueRow(m_current.at(trace))};
}
