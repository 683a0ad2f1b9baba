#pragma once

#include "LabelOptions.h"

#include <cstdint>

// The display preferences the map document follows: default size of a new map and the label options
// for the screen and for printing. The preferences object of the program keeps them up to date.
struct MapDefaults
{
    int32_t MapWidth = 640;
    int32_t MapHeight = 480;
    LabelOptions View;
    LabelOptions Print;

    static MapDefaults& Get();
};
