/*
 * Estimates text sizes from line counts and holds the measurer in force, with the built-in
 * estimate as fallback.
 */
#include "TextMeasurer.h"

#include <algorithm>

namespace
{
// Lines at '\n', each character about 0.6 of the font's height wide, lines 1.25 of it apart.
class CEstimatingMeasurer : public CTextMeasurer
{
public:
    CanvasSize Measure(const std::string& text, const CanvasFont& font) override
    {
        const TextLines lines = CountTextLines(text);
        const int32_t size = std::max(font.pixelSize, 1);
        return {lines.longest * (size * 6 + 9) / 10, lines.lines * (size * 5 + 3) / 4};
    }
};

CEstimatingMeasurer g_estimate;
CTextMeasurer* g_measurer = nullptr;
} // namespace

TextLines CountTextLines(const std::string& text)
{
    TextLines count;
    int32_t current = 0;
    for (char c : text)
    {
        if (c == '\n')
        {
            ++count.lines;
            current = 0;
            continue;
        }
        count.longest = std::max(count.longest, ++current);
    }
    // A final '\n' opens one more, empty line: "ab\nc\n" gives 3 lines and a longest of 2.
    return count;
}

CTextMeasurer& GetTextMeasurer()
{
    return g_measurer ? *g_measurer : g_estimate;
}

CTextMeasurer* SetTextMeasurer(CTextMeasurer* measurer)
{
    CTextMeasurer* previous = g_measurer;
    g_measurer = measurer;
    return previous;
}
