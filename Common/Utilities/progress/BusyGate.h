#pragma once

#include <functional>
#include <map>
#include <mutex>

// The one process-wide gate that keeps other work out while a long operation runs inside the progress
// window: the operation's message pump dispatches user commands, timers and automation calls from inside
// the operation, so each of them asks the gate first. Timers skip their tick, automation answers busy and
// the command table disables the commands that would close, open, connect, disconnect or start another
// operation. Enter it with a CBusyScope.
class CBusyGate
{
public:
    using Listener = std::function<void(bool busy)>;

    static CBusyGate& Instance();

    bool IsBusy() const;
    int Depth() const;

    // listener hears every change between idle and busy (not nested entries); returns its id.
    int Subscribe(Listener listener);
    void Unsubscribe(int id);

private:
    friend class CBusyScope;
    CBusyGate() = default;
    void Enter();
    void Leave();
    void Notify(bool busy);

    mutable std::mutex m_lock;
    int m_depth = 0;
    int m_nextId = 1;
    std::map<int, Listener> m_listeners;
};
