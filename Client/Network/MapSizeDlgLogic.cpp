#include "MapSizeDlgLogic.h"

#include "StringPrintf.h"

#include <algorithm>

// A map whose content is smaller than the smallest map gets the smallest map: proposing the content's
// own size would be refused by the range check at once and leave the dialog open with an error.
void CMapSizeDlgLogic::FitToCurrentMap()
{
    Width = std::clamp(ContentWidth, kMinWidth, kMaxSize);
    Height = std::clamp(ContentHeight, kMinHeight, kMaxSize);
}

bool CMapSizeDlgLogic::Validate(std::string& message) const
{
    const auto outside = [](int32_t value, int32_t low) { return value < low || value > kMaxSize; };
    if (outside(Width, kMinWidth))
        message = StringPrintf("Please enter an integer between %d and %d.", kMinWidth, kMaxSize);
    else if (outside(Height, kMinHeight))
        message = StringPrintf("Please enter an integer between %d and %d.", kMinHeight, kMaxSize);
    else
        return true;
    return false;
}
