#pragma once

#include <cstdint>

// The kinds of link a connection object holds; the value is stored and compared as a number.
enum ConnectionKind : int32_t
{
    CONN_TCP = 0,                // TCP client to the server
    CONN_BROADCAST_SENDER = 1,   // UDP sender of the probe search
    CONN_BROADCAST_RECEIVER = 2, // UDP receiver of search answers
    CONN_UDP = 3,                // UDP request/response to the server
    CONN_RS232 = 4,              // serial line through the serial library
    CONN_JTAG = 5,               // JTAG adapter
    CONN_I2C = 6,                // I2C adapter
    CONN_PCIE = 7,               // Tsi721 PCIe bridge
    CONN_RECORDING = 8,          // no link: writes are only logged (set directly, never connected)
};
