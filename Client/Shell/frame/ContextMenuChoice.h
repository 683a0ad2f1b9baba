#pragma once

#include "DeviceMenuItems.h"

#include <cstdint>
#include <vector>

// Which popup menu a right click opens, by its resource number, and the device tools appended to a
// PE menu.
struct ContextMenuChoice
{
    static constexpr int32_t kPEMenu = 154;
    static constexpr int32_t kConnectionMenu = 195;
    static constexpr int32_t kBackgroundMenu = 164;
    static constexpr int32_t kGroupMenu = 348;

    int32_t Menu = kBackgroundMenu;
    std::vector<MenuItem> DeviceItems;
};
