#pragma once

#include "AutomationFailure.h"
#include "AutomationValue.h"

#include <cstdint>
#include <string>

// How one automation call ended: its result, or its status with the text a client is told (the status
// text, and for the checks that name one, a comma, a blank and the detail sentence).
struct AutomationResult
{
    AutomationValue value;
    int32_t status = 0;
    AutomationFailure failure = AutomationFailure::None;
    std::string text;

    bool Failed() const { return failure != AutomationFailure::None; }
};
