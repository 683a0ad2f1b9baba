#pragma once

#include <cstdint>

// The two preferences the connection dialog reads and writes back: the address last typed on the
// Internet page and the serial port last chosen. The main frame keeps them with its other preferences.
struct ConnectPreferences
{
    uint32_t defaultIpAddress = 0; // IPv4, host order; 0 for none
    int32_t rs232ComPort = 1;
};
