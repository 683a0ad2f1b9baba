#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class CAutomation;
class CAutomationArgs;
struct AutomationResult;

// One method of the automation interface: its number (its place in the interface), name, inputs and
// result, and the member of a client's object that runs it. inputs lists "type:name" pairs separated by
// blanks, the types written as D-Bus signatures (y unsigned byte, q unsigned 16-bit, u unsigned 32-bit, i
// signed 32-bit, b boolean, s text, a<t> an array, v one value of any of those); result is one such type.
struct AutomationMethod
{
    int32_t id;
    std::string_view name;
    std::string_view inputs;
    std::string_view result;
    // Fails with -38 unless the frame is connected.
    bool needsConnection;
    // Reads only the object's own state or the frame's flags, so it answers while the busy gate is shut.
    bool answersWhileBusy;
    AutomationResult (CAutomation::*handler)(const CAutomationArgs&) = nullptr;

    // The inputs' types one after the other ("yuy" for a PE address).
    std::string InputSignature() const;
};

// The 74 methods in their numbered order.
std::span<const AutomationMethod> AutomationMethods();
// nullptr when there is no method of that name.
const AutomationMethod* FindAutomationMethod(std::string_view name);
