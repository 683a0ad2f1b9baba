#pragma once

#include <cstdint>

// Where a point lies in a drawn register (see CRegister::HitTest).
struct RegisterHitInfo
{
    bool onTitle = false;
    bool onCloseButton = false;
    bool onCollapseButton = false;
    bool inHeader = false;
    bool onBitCell = false;
    bool onRowLabel = false;
    int32_t fieldIndex = 0; // on a bit cell: the slot of the field there, -1 when no field covers it
    int32_t bitPositionOrRow = 0;
};
