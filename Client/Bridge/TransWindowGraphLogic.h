#pragma once

#include "UInt128.h"

#include <cstdint>
#include <optional>
#include <vector>

// The memory-map graph of the bridge's address windows: two lists of ranges, the upper and the lower,
// each drawn as a 2-pixel line in its colour, one row per entry, above and below the plot's middle.
// Ranges are 128-bit (inbound RapidIO addresses reach 2^66); positions are computed in long double so
// that no span overflows, and an empty or single-point span puts every range at the left.
class CTransWindowGraphLogic
{
public:
    static constexpr uint32_t kDefaultColour = 0x00FF00;
    static constexpr int kMargin = 10;
    static constexpr int kMinHitWidth = 5;

    struct Entry
    {
        bool shown = false;
        uint32_t colour = kDefaultColour;
        CUInt128 start;
        CUInt128 size;
    };
    struct Line
    {
        int x0 = 0;
        int x1 = 0;
        int y = 0;
    };
    struct Hit
    {
        bool upper = false;
        int index = 0;
    };

    void SetCount(bool upper, int count);
    int Count(bool upper) const { return static_cast<int>(List(upper).size()); }
    void Show(bool upper, int index, bool shown);
    void SetColour(bool upper, int index, uint32_t colour);
    void SetRange(bool upper, int index, const CUInt128& start, const CUInt128& size);
    const Entry& At(bool upper, int index) const { return List(upper)[static_cast<size_t>(index)]; }
    void SetAxis(bool axis) { m_axis = axis; }
    bool Axis() const { return m_axis; }

    // The control's client size; the plot is it less kMargin on every side.
    void SetSize(int width, int height);
    int Mid() const;
    int PlotLeft() const { return kMargin; }
    int PlotRight() const { return m_width - kMargin; }
    // Where a shown entry is drawn.
    Line LineOf(bool upper, int index) const;
    // The first shown entry under a click, the upper list first.
    std::optional<Hit> HitTest(int x, int y) const;

private:
    std::vector<Entry>& List(bool upper) { return upper ? m_upper : m_lower; }
    const std::vector<Entry>& List(bool upper) const { return upper ? m_upper : m_lower; }
    // The lowest start and the span to the highest end of a list's shown entries.
    void Bounds(bool upper, long double& low, long double& span) const;

    std::vector<Entry> m_upper;
    std::vector<Entry> m_lower;
    bool m_axis = false;
    int m_width = 0;
    int m_height = 0;
};
