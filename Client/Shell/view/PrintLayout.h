#pragma once

#include "Canvas.h"

#include <string>

// Where a printed map goes on the sheet, in device pixels: margins of half an inch or the printer's
// unprintable border, whichever is larger; a border one point wide around the printable area; the
// title centred at its top; the map scaled to fit.
struct PrintLayout
{
    CanvasRect Printable;
    int32_t BorderWidth = 1;
    CanvasRect TitleBox;
    int32_t TitlePixelSize = 12;
    // Zero when the map has no size to scale (nothing is drawn then).
    double Scale = 0;

    struct Sheet
    {
        CanvasSize Size;
        int32_t DotsPerInch = 72;
        int32_t UnprintableLeft = 0;
        int32_t UnprintableTop = 0;
        int32_t UnprintableRight = 0;
        int32_t UnprintableBottom = 0;
    };

    static PrintLayout Compute(const Sheet& sheet, CanvasSize page);
    static std::string TitleText(const std::string& fileName);
};
