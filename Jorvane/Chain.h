#pragma once

#include "AccessProtocol.h"

#include <array>
#include <cstdint>

constexpr uint8_t ENTRY_BYPASS = 1;
constexpr uint8_t ENTRY_SELECTED = 2;

// One device of a scan chain; entry 0 is the device whose IDCODE comes first out of TDO.
struct ChainEntry
{
    const char* name = nullptr; // into the device table, or "UNKNOWN"; none when unbound
    uint32_t idcode = 0;
    uint8_t state = ENTRY_BYPASS;
    bool singleScan = false;
    const AccessProtocol* protocol = nullptr; // none when the IR length is not known
};

struct Chain
{
    static constexpr uint32_t CAPACITY = 20;

    void Clear()
    {
        count = 0;
        selected = -1;
        entries.fill(ChainEntry{});
    }

    uint32_t count = 0;
    int32_t selected = -1;
    std::array<ChainEntry, CAPACITY> entries;
};
