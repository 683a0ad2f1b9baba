#include "TransWindowGraphLogic.h"

#include <algorithm>
#include <cmath>

namespace
{
long double Value(const CUInt128& v)
{
    long double value = 0;
    for (int i = 3; i >= 0; --i)
        value = value * 4294967296.0L + v.Word(i);
    return value;
}
} // namespace

void CTransWindowGraphLogic::SetCount(bool upper, int count)
{
    List(upper).assign(static_cast<size_t>(std::max(count, 0)), Entry{});
}

void CTransWindowGraphLogic::Show(bool upper, int index, bool shown)
{
    if (index >= 0 && index < Count(upper))
        List(upper)[static_cast<size_t>(index)].shown = shown;
}

void CTransWindowGraphLogic::SetColour(bool upper, int index, uint32_t colour)
{
    if (index >= 0 && index < Count(upper))
        List(upper)[static_cast<size_t>(index)].colour = colour;
}

void CTransWindowGraphLogic::SetRange(bool upper, int index, const CUInt128& start, const CUInt128& size)
{
    if (index < 0 || index >= Count(upper))
        return;
    Entry& entry = List(upper)[static_cast<size_t>(index)];
    entry.start = start;
    entry.size = size;
}

void CTransWindowGraphLogic::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

int CTransWindowGraphLogic::Mid() const
{
    const int top = kMargin;
    const int bottom = m_height - kMargin;
    return top + (bottom - top) / 2;
}

void CTransWindowGraphLogic::Bounds(bool upper, long double& low, long double& span) const
{
    bool any = false;
    long double high = 0;
    low = 0;
    for (const Entry& e : List(upper))
    {
        if (!e.shown)
            continue;
        const long double start = Value(e.start);
        const long double end = start + Value(e.size);
        low = any ? std::min(low, start) : start;
        high = any ? std::max(high, end) : end;
        any = true;
    }
    span = high - low;
}

CTransWindowGraphLogic::Line CTransWindowGraphLogic::LineOf(bool upper, int index) const
{
    long double low = 0, span = 0;
    Bounds(upper, low, span);
    const Entry& e = At(upper, index);
    const long double width = std::max(PlotRight() - PlotLeft(), 0);
    Line line;
    if (span <= 0)
    {
        line.x0 = line.x1 = PlotLeft();
    }
    else
    {
        const long double x0 = PlotLeft() + (Value(e.start) - low) * width / span;
        line.x0 = static_cast<int>(std::lround(static_cast<double>(x0)));
        line.x1 = static_cast<int>(std::lround(static_cast<double>(x0 + Value(e.size) * width / span)));
    }
    line.y = upper ? Mid() - 3 - 3 * index : Mid() + 3 + 3 * index;
    return line;
}

std::optional<CTransWindowGraphLogic::Hit> CTransWindowGraphLogic::HitTest(int x, int y) const
{
    for (bool upper : {true, false})
        for (int i = 0; i < Count(upper); ++i)
        {
            if (!At(upper, i).shown)
                continue;
            const Line line = LineOf(upper, i);
            const int right = std::max(line.x1, line.x0 + kMinHitWidth);
            const int top = upper ? Mid() - 5 - 3 * i : Mid() + 1 + 3 * i;
            if (x >= line.x0 && x <= right && y >= top && y <= top + 4)
                return Hit{upper, i};
        }
    return std::nullopt;
}
