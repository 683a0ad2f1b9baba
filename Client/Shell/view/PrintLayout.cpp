#include "PrintLayout.h"

#include "StringPrintf.h"

#include <algorithm>

PrintLayout PrintLayout::Compute(const Sheet& sheet, CanvasSize page)
{
    PrintLayout layout;
    const int32_t dpi = std::max(1, sheet.DotsPerInch);
    const int32_t half = dpi / 2;
    const int32_t left = std::max(half, sheet.UnprintableLeft);
    const int32_t top = std::max(half, sheet.UnprintableTop);
    const int32_t right = std::max(half, sheet.UnprintableRight);
    const int32_t bottom = std::max(half, sheet.UnprintableBottom);
    layout.Printable = CanvasRect{left, top, std::max(0, sheet.Size.width - left - right),
                                  std::max(0, sheet.Size.height - top - bottom)};
    layout.BorderWidth = std::max(1, dpi / 72);
    layout.TitlePixelSize = std::max(1, dpi * 12 / 72);
    layout.TitleBox = CanvasRect{left, top, layout.Printable.width, 2 * layout.TitlePixelSize};
    // A map of no size, from a file or a dialog, would divide by zero here.
    if (page.width > 0 && page.height > 0)
    {
        layout.Scale = std::min(double(layout.Printable.width) / page.width,
                                double(layout.Printable.height) / page.height);
    }
    return layout;
}

std::string PrintLayout::TitleText(const std::string& fileName)
{
    return StringPrintf("Tarnwick Network Map - %s", fileName.c_str());
}
