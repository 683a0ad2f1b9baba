#pragma once

#include <cstdint>
#include <string>

// The program events a macro can be bound to, by number; the names are those a script's handler
// function carries.
namespace ScriptEvents
{
constexpr int32_t kUndefined = 0;
constexpr int32_t kDidConnect = 1;
constexpr int32_t kDidDetectDiscoveryError = 2;
constexpr int32_t kDidCompleteDiscovery = 3;
constexpr int32_t kDidDetectWatchWindowEventTrigger = 4;
constexpr int32_t kWillDisconnect = 5;
constexpr int32_t kCount = 6;

// "Undefined" for a number outside the table.
const char* Name(int32_t eventId);
// The event whose identifier is name (exact compare, 1 to 5); 0 when none is.
int32_t IdForName(const std::string& name);
} // namespace ScriptEvents
