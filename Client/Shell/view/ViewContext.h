#pragma once

#include "IntPoint.h"

#include <cstdint>

// What lay under the last context-menu or double click: the commands of the view's menus act on it.
struct ViewContext
{
    int32_t PE = -1;         // the PE node's PE, or the nearer end's PE of a connection
    int32_t Connection = -1; // the connection of a PE edge
    int32_t GroupUniqueID = -1;
    bool NearFirstEnd = false; // the click was nearer the connection's first end (PE1)
    IntPoint Point;            // map point of the click
};
