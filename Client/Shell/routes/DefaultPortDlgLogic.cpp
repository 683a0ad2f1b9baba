#include "DefaultPortDlgLogic.h"

#include "NumberNotation.h"
#include "StringPrintf.h"

#include <string_view>

CDefaultPortDlgLogic::CDefaultPortDlgLogic(uint32_t port) : Text(StringPrintf("%xh", port)) {}

bool CDefaultPortDlgLogic::Accept(uint8_t& port, std::string& error) const
{
    if (Text.find_first_not_of(" \t") == std::string::npos)
    {
        error = "Please enter a default port value.";
        return false;
    }
    uint32_t value = 0;
    // A port number is one byte on the device: a wider value would be cut to another port.
    if (!ParseDwordEntry(Text, &value, false) || value > 0xFF)
    {
        error = "Invalid format for default port";
        return false;
    }
    port = uint8_t(value);
    return true;
}
