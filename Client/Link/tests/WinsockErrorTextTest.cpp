#include "WinsockErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace
{
struct Case
{
    int error;
    const char* text;
};

// Texts of the Windows Sockets reference, typed from it; the errno values are what the link passes.
TEST(WinsockErrorText, GivesTheReferenceTextForItsCodesAndTheirErrnoCounterparts)
{
    const Case cases[] = {
        {10061, "Connection refused."},
        {ECONNREFUSED, "Connection refused."},
        {10060, "Connection timed out."},
        {ETIMEDOUT, "Connection timed out."},
        {11001, "Host not found."},
        {10054, "Connection reset by peer."},
        {ECONNRESET, "Connection reset by peer."},
        {10035, "Resource temporarily unavailable."},
        {EAGAIN, "Resource temporarily unavailable."},
        {10065, "No route to host."},
        {EHOSTUNREACH, "No route to host."},
        {10040, "Message too long."},
        {EMSGSIZE, "Message too long."},
        {10004, "Interrupted function call."},
        {6, "Specified event object handle is invalid."}, // a Winsock code, not ENXIO
        {8, "Insufficient memory available."},
        {ENOMEM, "Insufficient memory available."},
        {87, "One or more parameters are invalid."},
        {997, "Overlapped operations will complete later."},
        {10093, "Successful WSAStartup not yet performed."},
        {11004, "Valid name, no data record of requested type."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetWinsockErrorText(c.error), c.text) << c.error;
}

TEST(WinsockErrorText, UnknownCodesSayUnknownErrorAndOtherErrnoValuesKeepTheSystemText)
{
    EXPECT_EQ(GetWinsockErrorText(12345), "Unknown Error");
    EXPECT_EQ(GetWinsockErrorText(0), "Unknown Error");
    EXPECT_EQ(GetWinsockErrorText(-1), "Unknown Error");
    EXPECT_EQ(GetWinsockErrorText(EPIPE), "Broken pipe");
}
} // namespace
