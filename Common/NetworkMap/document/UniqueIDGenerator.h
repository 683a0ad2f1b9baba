#pragma once

#include <cstdint>

// The program-wide source of drawing-object IDs: the time in seconds when that is larger than the last ID
// given, else the last plus one. A map reader raises it above every ID it reads, so objects created
// after loading a map never share an ID with the map's own, however far earlier runs ran ahead of the
// clock.
class CUniqueIDGenerator
{
public:
    static int32_t Next();
    static void RaiseAbove(int32_t id);
    static int32_t Last();
};
