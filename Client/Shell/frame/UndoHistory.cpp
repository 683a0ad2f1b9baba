#include "UndoHistory.h"

#include "NetworkModel.h"

void CUndoHistory::Push(const CNetworkModel& model)
{
    if (m_index == kSlots)
    {
        for (size_t i = 1; i < kSlots; ++i)
        {
            m_slots[i - 1] = std::move(m_slots[i]);
        }
        m_slots[kSlots - 1] = std::make_unique<CNetworkModel>(model);
        return;
    }
    for (size_t i = size_t(m_index); i < kSlots; ++i)
    {
        m_slots[i].reset();
    }
    m_slots[size_t(m_index)] = std::make_unique<CNetworkModel>(model);
    ++m_index;
}

std::unique_ptr<CNetworkModel> CUndoHistory::Undo(const CNetworkModel& current)
{
    if (!CanUndo())
    {
        return nullptr;
    }
    // The current state is saved before stepping back, also when the history is full: the plain rule
    // saves it only below ten slots, and an undo at a full history then lost the latest state for good
    // (no redo could bring it back). Saving it drops the oldest copy instead.
    if (m_index == kSlots || !m_slots[size_t(m_index)])
    {
        Push(current);
        --m_index;
    }
    --m_index;
    return std::make_unique<CNetworkModel>(*m_slots[size_t(m_index)]);
}

std::unique_ptr<CNetworkModel> CUndoHistory::Redo()
{
    if (!CanRedo())
    {
        return nullptr;
    }
    ++m_index;
    return std::make_unique<CNetworkModel>(*m_slots[size_t(m_index)]);
}

void CUndoHistory::Clear()
{
    for (auto& slot : m_slots)
    {
        slot.reset();
    }
    m_index = 0;
}
