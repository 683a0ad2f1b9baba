/*
 * Turns the numbers of a connection, server, probe or map into the texts the frame shows, and a
 * dialog kind into a link kind. The functions keep no state and do not call one another. Dialog
 * kinds are finer than link kinds: 1 and 3 are both TCP, 7 and 8 both I2C.
 */
#include "FrameTexts.h"

#include "ConnectionKind.h"
#include "StringPrintf.h"
#include "Version.h"

int32_t TransportKindForDialog(int32_t dialogKind)
{
    switch (dialogKind)
    {
    case 1:
    case 3:
        return CONN_TCP;
    case 2:
    case 4:
        return CONN_UDP;
    case 5:
        return CONN_RS232;
    case 6:
        return CONN_JTAG;
    case 7:
    case 8:
        return CONN_I2C;
    case 9:
        return CONN_PCIE;
    default:
        return -1;
    }
}

std::string ConnectionPaneText(int32_t dialogKind, uint32_t parameter, uint16_t i2cAddress)
{
    switch (dialogKind)
    {
    case 5:
        return "Serial Connection";
    case 6:
        return "JTAG Connection";
    case 7:
    case 8:
        return StringPrintf("I2C 0x%02X", unsigned(i2cAddress));
    case 9:
        return "Tsi721 Eval Board";
    // Kinds 1 to 4 come here, and so does any unknown kind. A one-digit part is padded with a
    // space, so 7 shows as " 7".
    default:
        return StringPrintf("%2u.%2u.%2u.%2u", parameter >> 24, (parameter >> 16) & 0xFFu,
                            (parameter >> 8) & 0xFFu, parameter & 0xFFu);
    }
}

std::string NotConnectedText()
{
    return "Not Connected";
}

std::string TransportTypeText(uint32_t destIdSize)
{
    return destIdSize == 8 ? "TT=Small" : "TT=Large";
}

std::string ServerVersionWarning(uint8_t major, uint8_t minor)
{
    constexpr int kMajor = 2, kMinor = 8;
    // The minor number counts only when the majors are equal: 3.0 passes, 2.7 gets the warning.
    if (major > kMajor || (major == kMajor && minor >= kMinor))
        return {};
    return StringPrintf("Warning.  You are connecting to a server that is not fully compatible with this "
                        "version of Tarnwick.\r\n\r\nServer Version: %d.%d    Minimum Required Version: "
                        "%d.%d\r\n\r\nSome Tarnwick features may not be supported by the server.",
                        major, minor, kMajor, kMinor);
}

std::string AboutVersionText()
{
    return StringPrintf("V%d.%d.%03d.%04d", TARNWICK_VERSION_MAJOR, TARNWICK_VERSION_MINOR,
                        TARNWICK_VERSION_PATCH, TARNWICK_VERSION_BUILD);
}

std::string ProbeGroupName(uint16_t modelWord)
{
    // The split below would call word 1 "0.1", so it has its own name. A word of 0x0201 gives
    // "Tarnwick Probe 2.1".
    if (modelWord == 1)
        return "Tarnwick Probe 1";
    return StringPrintf("Tarnwick Probe %d.%d", modelWord >> 8, modelWord & 0xFF);
}

std::string MapSizeText(int32_t width, int32_t height)
{
    return StringPrintf("%d x %d", width, height);
}
