#pragma once

#include <cstdint>
#include <vector>

// A command of a popup menu: its id and text.
struct MenuItem
{
    int32_t id = 0;
    const char* text = "";

    friend bool operator==(const MenuItem& a, const MenuItem& b);
};

// The tools of a device family that the PE menu offers after a separator; empty for other devices.
std::vector<MenuItem> DeviceMenuItems(uint16_t vendorID, uint16_t deviceID);
