#pragma once

#include "Primitive.h"

#include <string>

// A link between a port of one PE and a port of another; the ends name PEs by ID.
class CConnectionPrimitive : public CPrimitive
{
public:
    static constexpr int32_t kUp = 0;
    static constexpr int32_t kIntermittent = 1;
    static constexpr int32_t kDown = 2;

    CConnectionPrimitive() : CPrimitive(kConnection) {}

    int32_t PE1Port = 0;
    int32_t PE1 = 0;
    int32_t PE2Port = 0;
    int32_t PE2 = 0;
    uint32_t PE1Type = 0x10;
    uint32_t PE2Type = 0x10;
    std::string StatusText;
    int32_t Status = kDown;

    // Stores the text and derives the code: "Up" 0, "Intermittent" 1, anything else 2.
    void SetStatus(const std::string& text);
    bool HasEnd(int32_t pe, int32_t port) const
    {
        return (PE1 == pe && PE1Port == port) || (PE2 == pe && PE2Port == port);
    }
    bool Joins(int32_t peA, int32_t peB) const
    {
        return (PE1 == peA && PE2 == peB) || (PE1 == peB && PE2 == peA);
    }
};
