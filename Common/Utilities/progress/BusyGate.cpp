/*
 * Counts nested entries under a mutex and tells the listeners only when the count leaves 0 or
 * returns to it. Each Enter needs one matching Leave.
 */
#include "BusyGate.h"

#include <vector>

CBusyGate& CBusyGate::Instance()
{
    static CBusyGate gate;
    return gate;
}

bool CBusyGate::IsBusy() const
{
    return Depth() > 0;
}

int CBusyGate::Depth() const
{
    std::lock_guard guard(m_lock);
    return m_depth;
}

int CBusyGate::Subscribe(Listener listener)
{
    std::lock_guard guard(m_lock);
    const int id = m_nextId++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void CBusyGate::Unsubscribe(int id)
{
    std::lock_guard guard(m_lock);
    m_listeners.erase(id);
}

void CBusyGate::Enter()
{
    bool changed = false;
    {
        std::lock_guard guard(m_lock);
        changed = m_depth++ == 0;
    }
    // Called after the guard's block has ended: Notify takes the same mutex, which is not
    // recursive.
    if (changed)
        Notify(true);
}

void CBusyGate::Leave()
{
    bool changed = false;
    {
        std::lock_guard guard(m_lock);
        changed = --m_depth == 0;
    }
    if (changed)
        Notify(false);
}

// Listeners run without the lock held, so that they may ask the gate or unsubscribe.
void CBusyGate::Notify(bool busy)
{
    // Works on a copy, so a listener unsubscribed after the copy was made is still called in this
    // round.
    std::vector<Listener> listeners;
    {
        std::lock_guard guard(m_lock);
        for (const auto& [id, listener] : m_listeners)
            listeners.push_back(listener);
    }
    for (const Listener& listener : listeners)
        listener(busy);
}
