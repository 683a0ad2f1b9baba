#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where the progress window's controls go, as data the window applies after every show, hide, range or
// details change. The window keeps its left, top and width; its height holds exactly the rows listed.
struct WorkingLayout
{
    enum class Row
    {
        Status,
        Bar1,
        Bar2,
        Details,
        Buttons,
    };
    enum class Button
    {
        Cancel,
        Details,
        Copy,
    };

    static constexpr int32_t kMargin = 11;
    static constexpr int32_t kPinUnpinnedPicture = 278;
    static constexpr int32_t kPinPinnedPicture = 279;

    std::vector<Row> rows;       // top to bottom, from (kMargin, kMargin)
    std::vector<Button> buttons; // the button row, left to right from kMargin
    bool pinShown = false;       // right-aligned, kMargin from the right edge
    int32_t pinPicture = kPinUnpinnedPicture;
    std::string detailsCaption; // "Details >>" or "<< Details"
    std::string cancelCaption;

    bool operator==(const WorkingLayout&) const = default;
};
