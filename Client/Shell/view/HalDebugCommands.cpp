/*
 * Turns the text of the dialog's edit fields into arguments for one-word reads and writes, and
 * stores the outcome in the same Access block. A read or write parses its fields in order, and the
 * first one that fails stops it with retVal and the shown result unchanged. A true return means
 * that the call was issued; the outcome of the call itself is in retVal.
 */
#include "HalDebugCommands.h"

#include "NumberNotation.h"
#include "RioHal.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

namespace
{
constexpr uint32_t kWordCount = 1, kStride = 4, kPriority = 2;

// The limit is inclusive: with 0xFF, 255 passes and 256 is refused with the message. A limit of
// 0xFFFFFFFF lets every parsed value through.
bool ReadField(const std::string& text, uint32_t limit, uint32_t& value)
{
    if (!ParseDwordEntry(text, &value, true))
        return false;
    if (value <= limit)
        return true;
    ShowMessage(StringPrintf("Please enter an integer between 0 and %u.", limit), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// An offset or data text: the entry notation's own message, then the field's.
bool ReadValue(const std::string& text, const char* missing, const char* invalid, uint32_t& value)
{
    // Blank text is caught before parsing, so that the user reads the missing-value message and
    // not the format one.
    if (text.find_first_not_of(" \t") == std::string::npos)
    {
        ShowMessage(missing, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (ParseDwordEntry(text, &value, true))
        return true;
    ShowMessage(invalid, MB_OK | MB_ICONEXCLAMATION);
    return false;
}
} // namespace

void CHalDebugCommands::SendGetNumLocalPorts()
{
    numPortsRetVal = m_hal.GetNumLocalPorts(numPorts);
}

bool CHalDebugCommands::ReadAddress(const Access& access, const char* offsetName, Address& address)
{
    uint32_t port = 0, hops = 0;
    if (!ReadField(access.localPort, 0xFF, port) || !ReadField(access.destId, 0xFFFFFFFF, address.destId) ||
        !ReadField(access.hopCount, 0xFF, hops))
        return false;
    // The casts lose nothing, since ReadField has already refused anything above 0xFF.
    address.localPort = static_cast<uint8_t>(port);
    address.hopCount = static_cast<uint8_t>(hops);
    return ReadValue(access.offset, "Missing offset value", offsetName, address.offset);
}

bool CHalDebugCommands::SendConfigurationRead()
{
    Address a{};
    if (!ReadAddress(read, "Invalid format for CR Offset", a))
        return false;
    uint32_t word = 0;
    read.retVal =
        m_hal.MaintRead(a.localPort, a.destId, a.hopCount, a.offset, &word, kWordCount, kStride, kPriority);
    // Formatted whatever retVal says; a word that the call leaves untouched shows as 0x00000000.
    read.data = StringPrintf("0x%08x", word);
    return true;
}

bool CHalDebugCommands::SendConfigurationWrite()
{
    Address a{};
    uint32_t word = 0;
    if (!ReadAddress(write, "Invalid format for CW Offset", a) ||
        !ReadValue(write.data, "Missing write data value", "Invalid format for CW Data", word))
        return false;
    write.retVal =
        m_hal.MaintWrite(a.localPort, a.destId, a.hopCount, a.offset, &word, kWordCount, kStride, kPriority);
    return true;
}

void CHalDebugCommands::SetLocal(Access& access)
{
    access.destId = "FFFFFFFFh";
    access.hopCount = "0";
}
