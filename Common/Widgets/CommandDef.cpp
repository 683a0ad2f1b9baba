#include "CommandDef.h"

#include "BusyGate.h"

CommandRule WhenIdle(CommandRule rule)
{
    return [rule = std::move(rule)] { return !CBusyGate::Instance().IsBusy() && (!rule || rule()); };
}
