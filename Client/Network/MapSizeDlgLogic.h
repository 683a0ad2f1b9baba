#pragma once

#include <cstdint>
#include <string>

// The fields of the Set Map Size dialog: the size asked for, the extent of what the map holds, and
// whether the size becomes the default for new maps.
class CMapSizeDlgLogic
{
public:
    static constexpr int32_t kMinWidth = 400;
    static constexpr int32_t kMinHeight = 100;
    static constexpr int32_t kMaxSize = 12000;

    // The content's size, each kept within the sizes a map may have, so that the dialog can take it.
    void FitToCurrentMap();
    // True when both lie in range; else message is the one the dialog shows, naming the field's range.
    bool Validate(std::string& message) const;

    int32_t ContentWidth = 0;
    int32_t ContentHeight = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool MakeDefault = false;
};
