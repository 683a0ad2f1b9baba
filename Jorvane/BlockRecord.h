#pragma once

#include <cstdint>

enum class BlockKind : uint8_t
{
    Write,
    Read,
    DummyRead,
};

// One queued register access of a command sequence.
struct BlockRecord
{
    BlockKind kind = BlockKind::Write;
    uint32_t offset = 0;
    uint32_t value = 0;
};
