#include "StatusText.h"

#include <gtest/gtest.h>

#include <climits>

// Both ends of every group, the gaps between groups, and codes no layer produces.
TEST(StatusText, KnownCodesAndTheGapsAroundThem)
{
    struct Case
    {
        int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {0, "No Error"},
        {-1, "Unable to connect to server"},
        {-39, "In invalid parameter was specified"},
        {-40, "A memory allocation error occured within Tarnwick"},
        {-73, "AckIDs are not misaligned"},
        {-74, "Unknown Error 74"},
        {-100, "Unknown Error 100"},
        {-101, "Feature not yet supported"},
        {-110, "Switch cannot suport requested routing"},
        {-112, "Target device is not capable of per-input-port routing"},
        {-113, "Unknown Error 113"},
        {-300, "Unknown Error 300"},
        {-301, "Tarnwick Driver Error: failed to configure the RapidIO Device"},
        {-310, "Tarnwick Driver Error: RapidIO Timeout detected"},
        {-311, "Unknown Error 311"},
        {-313, "Unknown Error 313"},
        {-399, "Unknown Error 399"},
        {-400, "Tarnwick DG Error: An unknown DG request ID was received by the Tarnwick Server,"},
        {-404, "The remote Data Generator is not compatible with this version of Tarnwick"},
        {-405, "Unknown Error 405"},
        {-499, "Unknown Error 499"},
        {-500, "Operation not supported via JTAG"},
        {-502, "JTAG register write failed"},
        {-503, "A JTAG link reaches only the device on its chain: remote destination IDs and hop counts "
               "cannot be addressed"},
        {-504, "Unknown Error 504"},
        {-509, "Unknown Error 509"},
        {-510, "Operation not supported via I2C"},
        {-512, "Attempt to write a I2C register failed"},
        {-513, "An I2C link reaches only the device at its address: remote destination IDs and hop counts "
               "cannot be addressed"},
        {-514, "Unknown Error 514"},
        {-519, "Unknown Error 519"},
        {-520, "Operation not supported via Tsi721Driver"},
        {-523, "Attempt to read data failed"},
        {-524, "Attempt to read data failed"},
        {-525, "Unknown Error 525"},
        {-1000, "Unknown Error 1000"},
        {-9999, "Unknown Error 9999"},
        {-10000, "Node not found"},
        {-10001, "Unknown Error 10001"},
        {1, "Unknown Error -1"},
        {3, "Unknown Error -3"},
        {INT32_MAX, "Unknown Error -2147483647"},
        {INT32_MIN, "Unknown Error 2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusCodeToText(c.code), c.text) << c.code;
}
