#pragma once

#include <cstdint>

// Whether a link may be out of step. The protocol has no transaction IDs, so a reply that missed its
// time-out can still arrive and be read as the answer to a later request. The state belongs to the
// link, not to whoever runs an exchange on it: every exchange on the same link must see it.
struct LinkSyncState
{
    uint32_t unanswered = 0; // requests whose reply never came and may still arrive
    bool unsure = false;     // an exchange broke off; bytes of it may still be on the way

    bool InStep() const { return unanswered == 0 && !unsure; }

    // What arrived before the next request was dropped. Bytes dropped account for one late reply
    // at most: the others may be on their way still.
    void Discarded(uint32_t droppedBytes)
    {
        if (droppedBytes > 0 && unanswered > 0)
            --unanswered;
        unsure = false;
    }
};
