#pragma once

#include <array>
#include <cstdint>
#include <deque>

// The samples and scaling of the scrolling strip chart, without any drawing: up to four traces against
// one vertical range, one sample per trace appended at a time, each trace keeping as many samples as
// the plot is wide in steps, the range chosen from the data when automatic, and the geometry of the
// plot inside the chart. The Qt chart draws what this model says; the tests drive it alone.
class COScopeModel
{
public:
    static constexpr int kMaxTraces = 4;
    static constexpr int kShift = 4;          // pixels scrolled per appended sample
    static constexpr int kNewPointOffset = 2; // the new sample lies this far left of the plot's right edge
    static constexpr int kPreviousPointOffset = 6;
    static constexpr int kInsetTop = 10, kInsetRight = 10, kInsetBottom = 25;

    struct Rect
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        int Width() const { return right - left; }
        int Height() const { return bottom - top; }
    };
    struct Segment
    {
        int x0, y0, x1, y1;
    };

    COScopeModel();

    void SetClientSize(int width, int height);
    const Rect& Client() const { return m_client; }
    const Rect& Plot() const { return m_plot; }
    // Samples a trace keeps: the plot width in steps.
    int Capacity() const;

    // n traces, 0 to 4.
    void SetTraceCount(int n);
    int TraceCount() const { return m_traceCount; }
    // Decimal places are taken only when switching automatic range on.
    void SetAutoRange(bool on, int decimals);
    bool AutoRange() const { return m_autoRange; }
    // A range of no height is widened by one upward.
    void SetRange(double lower, double upper, int decimals);
    double Lower() const { return m_lower; }
    double Upper() const { return m_upper; }
    int Decimals() const { return m_decimals; }

    // Stores one sample per trace in use; true when automatic range moved the limits (the chart then
    // redraws its grid and replays the histories instead of drawing one step).
    bool AppendPoint(const double* values);
    // Forgets every sample.
    void Reset();
    // Forgets which traces have a previous point, before a replay.
    void ForgetPreviousPoints();
    // Makes sample the trace's current value (a replayed sample); AdvancePoint then moves it to
    // previous, AdvancePoints does so for every trace in use.
    void SetCurrent(int trace, double value) { m_current.at(trace) = value; }
    void AdvancePoint(int trace);
    void AdvancePoints();

    const std::deque<double>& History(int trace) const { return m_history.at(trace); }
    double Current(int trace) const { return m_current.at(trace); }
    bool HasPrevious(int trace) const { return m_hasValue.at(trace); }
    // The line from the previous to the current sample of a trace, in chart coordinates.
    Segment NewSegment(int trace) const;
    // The row of a value; far-off values are held a bounded distance outside the plot.
    int ValueRow(double value) const;

    // The limits automatic range chooses for the samples' minimum and maximum.
    static void ChooseRange(double minimum, double maximum, double& lower, double& upper);
    // Digits of the longer axis label's integer part, as the label width needs them.
    static int LabelDigits(double lower, double upper);

private:
    void Layout();
    void Trim();

    Rect m_client;
    Rect m_plot;
    int m_traceCount = 0;
    bool m_autoRange = true;
    int m_decimals = 0;
    double m_lower = 0, m_upper = 1, m_factor = 0;
    std::array<std::deque<double>, kMaxTraces> m_history;
    std::array<double, kMaxTraces> m_current{};
    std::array<double, kMaxTraces> m_previous{};
    std::array<bool, kMaxTraces> m_hasValue{};
};
