#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// One argument or result of an automation method, in the types of its signature: b, y, q, i, u, s, ay,
// an, ai, ab. A "v" argument or result carries one of the arrays.
using AutomationValue =
    std::variant<std::monostate, bool, uint8_t, uint16_t, int32_t, uint32_t, std::string,
                 std::vector<uint8_t>, std::vector<int16_t>, std::vector<int32_t>, std::vector<bool>>;

// The signature of the type a value holds ("" for none).
const char* AutomationValueSignature(const AutomationValue& value);
