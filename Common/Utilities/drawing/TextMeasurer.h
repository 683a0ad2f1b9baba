#pragma once

#include "Canvas.h"

#include <string>

// How large a text comes out in a font, for code that places things before anything is drawn (the
// arrangement of a new map keeps its labels apart). The windowed programs install their font metrics;
// without them a text is taken as wide as its longest line of average characters.
class CTextMeasurer
{
public:
    virtual ~CTextMeasurer() = default;
    virtual CanvasSize Measure(const std::string& text, const CanvasFont& font) = 0;
};

// A text's lines at '\n' and the length of its longest, in characters.
struct TextLines
{
    int32_t longest = 0;
    int32_t lines = 1;
};
TextLines CountTextLines(const std::string& text);

// The measurer in force: the estimate until a program or test installs another.
CTextMeasurer& GetTextMeasurer();
// Installs measurer (not owned; nullptr restores the estimate) and returns the one it replaces.
CTextMeasurer* SetTextMeasurer(CTextMeasurer* measurer);
