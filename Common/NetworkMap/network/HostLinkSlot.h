#pragma once

#include <memory>

// Holds the run-time link objects of a probe host. A copy of a PE (undo, template, comparison) must not
// share or duplicate a live link, so copying gives an empty slot.
class CHostLinkSlot
{
public:
    CHostLinkSlot() = default;
    CHostLinkSlot(const CHostLinkSlot&) {}
    CHostLinkSlot& operator=(const CHostLinkSlot&) { return *this; }

    std::shared_ptr<void> Link;
};
