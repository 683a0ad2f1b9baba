#pragma once

#include "TextMeasurer.h"

// Texts measured with the font metrics of the screen, as the map view draws them.
class CQtTextMeasurer : public CTextMeasurer
{
public:
    CanvasSize Measure(const std::string& text, const CanvasFont& font) override;
};
