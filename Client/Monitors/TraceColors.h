#pragma once

#include <cstdint>

// The colour of a monitor trace by its counter or event index (0x00BBGGRR): black for 0 ("Disabled"),
// then a cycle of ten colours, repeated to index 50; larger indices keep cycling.
uint32_t TraceColor(int index);
