#pragma once

#include "AdapterRecord.h"
#include "BlockRecord.h"
#include "Chain.h"

#include <vector>

// One record of the library's adapter table: the adapter, its scan chain and its queued sequence.
struct JtagAdapter
{
    static constexpr uint32_t SEQUENCE_CAPACITY = 512;

    bool used = false;            // enumerated into this slot
    bool closedByFailure = false; // the next register access opens it again
    AdapterRecord link;
    Chain chain;
    std::vector<BlockRecord> sequence;
};
