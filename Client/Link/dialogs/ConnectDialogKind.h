#pragma once

#include <cstdint>

// What the connection dialog yields: the page and protocol chosen, stored with each host PE of a map
// and mapped by the main frame to a kind of connection object.
enum ConnectDialogKind : int32_t
{
    CONNECT_ETHERNET_TCP = 1, // a probe found by the search; parameter: its IPv4 address
    CONNECT_ETHERNET_UDP = 2,
    CONNECT_INTERNET_TCP = 3, // a probe at a typed address; parameter: the IPv4 address
    CONNECT_INTERNET_UDP = 4,
    CONNECT_RS232 = 5,    // parameter: the COM port number
    CONNECT_JTAG = 6,     // parameter: the index in the JTAG device table
    CONNECT_I2C_7BIT = 7, // parameter: address << 16 | channel << 8 | device class
    CONNECT_I2C_10BIT = 8,
    CONNECT_PCIE = 9, // parameter: the board index
};
