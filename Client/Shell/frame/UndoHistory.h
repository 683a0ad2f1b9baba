#pragma once

#include <array>
#include <memory>

class CNetworkModel;

// The map's undo history: up to ten full copies of the network model and the index of the next slot.
// An undo first saves the state it leaves, so that a redo can bring it back.
class CUndoHistory
{
public:
    static constexpr int kSlots = 10;

    // Saves a copy of model as the state before an edit; a full history drops its oldest copy.
    void Push(const CNetworkModel& model);
    bool CanUndo() const { return m_index > 0; }
    // The state before the last edit, as a copy the caller owns; null when there is none.
    std::unique_ptr<CNetworkModel> Undo(const CNetworkModel& current);
    bool CanRedo() const { return m_index + 1 < kSlots && m_slots[size_t(m_index + 1)]; }
    std::unique_ptr<CNetworkModel> Redo();
    void Clear();

    int GetIndex() const { return m_index; }

private:
    std::array<std::unique_ptr<CNetworkModel>, kSlots> m_slots;
    int m_index = 0;
};
