#include "AutomationValue.h"

#include <array>

const char* AutomationValueSignature(const AutomationValue& value)
{
    static constexpr std::array<const char*, std::variant_size_v<AutomationValue>> kSignatures{
        "", "b", "y", "q", "i", "u", "s", "ay", "an", "ai", "ab"};
    return kSignatures[value.index()];
}
