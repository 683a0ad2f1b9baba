#pragma once

#include <cstdint>
#include <string>
#include <variant>

// One argument handed to a script's procedure, or the value it returns, typed as the program hands it
// over (the watch trigger's arguments carry signed, unsigned, byte and text values).
using ScriptValue = std::variant<std::monostate, bool, int32_t, uint32_t, uint8_t, double, std::string>;
