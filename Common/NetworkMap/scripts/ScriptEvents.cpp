#include "ScriptEvents.h"

namespace
{
const char* const kNames[ScriptEvents::kCount] = {"Undefined",
                                                  "TWES_DidConnect",
                                                  "TWES_DidDetectDiscoveryError",
                                                  "TWES_DidCompleteDiscovery",
                                                  "TWES_DidDetectWatchWindowEventTrigger",
                                                  "TWES_WillDisconnect"};
}

const char* ScriptEvents::Name(int32_t eventId)
{
    return eventId > 0 && eventId < kCount ? kNames[eventId] : kNames[0];
}

int32_t ScriptEvents::IdForName(const std::string& name)
{
    for (int32_t id = 1; id < kCount; ++id)
        if (name == kNames[id])
            return id;
    return 0;
}
