#pragma once

#include <functional>

// Marks a link exchange in progress: from sending a request until its reply has been read. A message
// box shown in that span would run a nested event loop in the middle of the read, where a timer or a
// command could start another exchange on the same link; the prompt therefore holds plain messages back
// until the outermost exchange returns. The link layer (or the frame around a sequence of exchanges)
// opens one of these; they nest.
class CExchangeScope
{
public:
    CExchangeScope();
    ~CExchangeScope();
    CExchangeScope(const CExchangeScope&) = delete;
    CExchangeScope& operator=(const CExchangeScope&) = delete;

    static bool InProgress();
    // listener runs each time the outermost exchange has returned; returns its id.
    static int SubscribeReturned(std::function<void()> listener);
    static void Unsubscribe(int id);
};
