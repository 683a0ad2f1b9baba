/*
 * Keeps one process-wide depth of open exchanges and calls the listeners when the last scope
 * closes. The depth is already 0 by then, so InProgress answers false unless another exchange has
 * begun.
 */
#include "ExchangeScope.h"

#include <map>
#include <mutex>
#include <vector>

namespace
{
struct ExchangeState
{
    std::mutex lock;
    int depth = 0;
    int nextId = 1;
    std::map<int, std::function<void()>> listeners;
};

// Built on first use, so that scopes opened during static initialization find it ready.
ExchangeState& State()
{
    static ExchangeState state;
    return state;
}
} // namespace

CExchangeScope::CExchangeScope()
{
    std::lock_guard guard(State().lock);
    ++State().depth;
}

// Listeners run without the lock held: they show message boxes, which may start exchanges of their own.
CExchangeScope::~CExchangeScope()
{
    std::vector<std::function<void()>> listeners;
    {
        std::lock_guard guard(State().lock);
        if (--State().depth > 0)
            return;
        for (const auto& [id, listener] : State().listeners)
            listeners.push_back(listener);
    }
    // A listener that opens and closes a scope of its own comes back through here and runs the
    // listeners again, itself included. An exception leaving a listener would end the program, as
    // destructors are noexcept.
    for (const auto& listener : listeners)
        listener();
}

bool CExchangeScope::InProgress()
{
    std::lock_guard guard(State().lock);
    return State().depth > 0;
}

int CExchangeScope::SubscribeReturned(std::function<void()> listener)
{
    std::lock_guard guard(State().lock);
    const int id = State().nextId++;
    State().listeners.emplace(id, std::move(listener));
    return id;
}

void CExchangeScope::Unsubscribe(int id)
{
    std::lock_guard guard(State().lock);
    State().listeners.erase(id);
}
