#pragma once

#include <cstdint>
#include <string>

// The trigger settings dialog's rules: which parameters a condition takes and how the entries are read.
class CTriggerSettings
{
public:
    int32_t condition = 0;
    uint32_t x1 = 0;
    uint32_t x2 = 0;

    // Reads the enabled entries in the number notation; false keeps the dialog open (the entry parser's
    // message, or "X2 must be larger than X1").
    bool Accept(const std::string& x1Text, const std::string& x2Text, int32_t shownBase);
};
