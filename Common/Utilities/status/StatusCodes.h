/*
 * Gives every failure a fixed number, in bands with gaps between them: -1 to -73, -101 to -112,
 * -301 to -310, -400 to -404, -500 to -524, and -10000 alone. Callers compare these values, and
 * StatusText.cpp pairs each with its message. A new code also needs an entry in that table, at the
 * place where the values keep descending. Without one it still compiles, but the user sees only
 * "Unknown Error" and the number.
 */
#pragma once

#include <cstdint>

// Status codes of the suite: 0 is success, every failure is negative. The names follow the layer that
// produces a code: TW_ERR_ for the probe link and its server, TW_ERR_FABRIC_ for fabric access,
// TW_ERR_DRV_ for the probe's RapidIO driver, TW_ERR_DG_ for the traffic generator, and TW_ERR_JTAG_,
// TW_ERR_I2C_ and TW_ERR_PCIE_ for the direct links. StatusCodeToText (StatusText.h) gives their texts.
// The framework's own codes (0 to -16) are a separate set and do not appear here.

constexpr int32_t TW_OK = 0;

// Probe link and the probe's server.
constexpr int32_t TW_ERR_CONNECT = -1;
constexpr int32_t TW_ERR_RECV_HEADER = -2;
constexpr int32_t TW_ERR_SEND_CLOSURE = -3;
// -4 to -9 come in pairs, creating a socket and then binding it, for UDP receive, UDP transmit and
// TCP listen in turn.
constexpr int32_t TW_ERR_UDP_RX_SOCKET = -4;
constexpr int32_t TW_ERR_UDP_RX_BIND = -5;
constexpr int32_t TW_ERR_UDP_TX_SOCKET = -6;
constexpr int32_t TW_ERR_UDP_TX_BIND = -7;
constexpr int32_t TW_ERR_TCP_LISTEN_SOCKET = -8;
constexpr int32_t TW_ERR_TCP_LISTEN_BIND = -9;
constexpr int32_t TW_ERR_LISTEN = -10;
constexpr int32_t TW_ERR_SOCKET_INVALID = -11;
constexpr int32_t TW_ERR_LOCAL_PORTS = -12;
constexpr int32_t TW_ERR_SERVER_SEND = -13;
constexpr int32_t TW_ERR_RECV_LOCAL_PORTS = -14;
constexpr int32_t TW_ERR_INCORRECT_RESPONSE = -15;
// Many requests have two codes, one for the command that could not be sent and one for the
// response that did not arrive. For a configuration read, -16 is the first half and -17 the
// second.
constexpr int32_t TW_ERR_SEND_CONFIG_READ = -16;
constexpr int32_t TW_ERR_RECV_CONFIG_READ = -17;
constexpr int32_t TW_ERR_RESPONSE_MISMATCH = -18;
constexpr int32_t TW_ERR_SEND_CONFIG_WRITE = -19;
constexpr int32_t TW_ERR_RECV_CONFIG_WRITE = -20;
constexpr int32_t TW_ERR_MESSAGE_SIZE = -21;
constexpr int32_t TW_ERR_RECV_PAYLOAD = -22;
constexpr int32_t TW_ERR_OPEN_RIO_DEVICE = -23;
constexpr int32_t TW_ERR_RIO_DEVICE_READ = -24;
constexpr int32_t TW_ERR_RIO_DEVICE_WRITE = -25;
// The configuration read and write buffers have allocation codes of their own; -40 and -69 are the
// general ones for memory.
constexpr int32_t TW_ERR_ALLOC_CONFIG_READ = -26;
constexpr int32_t TW_ERR_ALLOC_CONFIG_WRITE = -27;
constexpr int32_t TW_ERR_NO_ROUTE = -28;
constexpr int32_t TW_ERR_SEND_DATA_GEN = -29;
constexpr int32_t TW_ERR_RECV_DATA_GEN = -30;
// -31 means the data read back differs from the data written, while -32 means the write ran out of
// time.
constexpr int32_t TW_ERR_FLASH_VERIFY = -31;
constexpr int32_t TW_ERR_FLASH_TIMEOUT = -32;
constexpr int32_t TW_ERR_NO_FLASH = -33;
constexpr int32_t TW_ERR_FLASH_PROTECTED = -34;
constexpr int32_t TW_ERR_SEND_IDENT = -35;
constexpr int32_t TW_ERR_RECV_IDENT = -36;
constexpr int32_t TW_ERR_UNKNOWN_DEVICE = -37;
constexpr int32_t TW_ERR_NOT_CONNECTED = -38;
// Each layer has its own code for a bad parameter: -39 here, -104 for the fabric and -304 for the
// driver. A test for one of them does not catch the others.
constexpr int32_t TW_ERR_INVALID_PARAMETER = -39;
constexpr int32_t TW_ERR_ALLOC = -40;
constexpr int32_t TW_ERR_SEND_DATA_WRITE = -41;
constexpr int32_t TW_ERR_RECV_DATA_WRITE = -42;
constexpr int32_t TW_ERR_SEND_DATA_READ = -43;
constexpr int32_t TW_ERR_RECV_DATA_READ = -44;
// The driver reports its own timeout as -310, so code that handles timeouts has to consider both
// values.
constexpr int32_t TW_ERR_RIO_TIMEOUT = -45;
constexpr int32_t TW_ERR_TOO_MANY_SWITCHES = -46;
constexpr int32_t TW_ERR_NOT_SUPPORTED_FOR_PE = -47;
constexpr int32_t TW_ERR_SEND_MESSAGE = -48;
constexpr int32_t TW_ERR_RECV_MESSAGE = -49;
constexpr int32_t TW_ERR_SEND_DOORBELL = -50;
constexpr int32_t TW_ERR_RECV_DOORBELL = -51;
constexpr int32_t TW_ERR_SEND_GET_RIO_ERROR = -52;
constexpr int32_t TW_ERR_RECV_GET_RIO_ERROR = -53;
constexpr int32_t TW_ERR_SEND_MEM_WRITE = -54;
constexpr int32_t TW_ERR_RECV_MEM_WRITE = -55;
constexpr int32_t TW_ERR_SEND_MEM_READ = -56;
constexpr int32_t TW_ERR_RECV_MEM_READ = -57;
constexpr int32_t TW_ERR_SEND_FLASH_WRITE = -58;
constexpr int32_t TW_ERR_RECV_FLASH_WRITE = -59;
constexpr int32_t TW_ERR_SEND_FLASH_READ = -60;
constexpr int32_t TW_ERR_RECV_FLASH_READ = -61;
constexpr int32_t TW_ERR_LINK_STATUS = -62;
constexpr int32_t TW_ERR_RESET_ACKIDS = -63;
constexpr int32_t TW_ERR_NOT_A_PROBE = -64;
constexpr int32_t TW_ERR_ALREADY_RUNNING = -65;
constexpr int32_t TW_ERR_NOT_RUNNING = -66;
constexpr int32_t TW_ERR_PROBE_CONFIG = -67;
constexpr int32_t TW_ERR_SERVER_UNSUPPORTED = -68;
constexpr int32_t TW_ERR_NOT_ENOUGH_MEMORY = -69;
// An abort by the user is negative like any failure, so a caller that wants to stay quiet about it
// must test for this value.
constexpr int32_t TW_ERR_USER_ABORT = -70;
constexpr int32_t TW_ERR_NULL_SOCKET_READ = -71;
constexpr int32_t TW_ERR_NULL_SOCKET_WRITE = -72;
// Its text says the AckIDs are not misaligned, yet the value is negative, so a plain test for a
// negative result counts it as a failure.
constexpr int32_t TW_ERR_ACKIDS_ALIGNED = -73;

// Fabric framework and its device access.
constexpr int32_t TW_ERR_FABRIC_NOT_SUPPORTED = -101;
constexpr int32_t TW_ERR_FABRIC_ROUTE_PORT_MISMATCH = -102;
constexpr int32_t TW_ERR_FABRIC_HIGHER_HOST = -103;
constexpr int32_t TW_ERR_FABRIC_INVALID_PARAMETER = -104;
constexpr int32_t TW_ERR_FABRIC_ERROR_RESPONSE = -105;
constexpr int32_t TW_ERR_FABRIC_HAL_MAINT = -106;
constexpr int32_t TW_ERR_FABRIC_LOCKED = -107;
constexpr int32_t TW_ERR_FABRIC_NO_DAR_SERVICE = -108;
constexpr int32_t TW_ERR_FABRIC_DAR_STORAGE = -109;
constexpr int32_t TW_ERR_FABRIC_ROUTING_UNSUPPORTED = -110;
constexpr int32_t TW_ERR_FABRIC_NOT_A_SWITCH = -111;
constexpr int32_t TW_ERR_FABRIC_NO_PORT_ROUTING = -112;

// The probe's RapidIO driver.
constexpr int32_t TW_ERR_DRV_CONFIGURE = -301;
// The driver's catch-all; its text names no cause.
constexpr int32_t TW_ERR_DRV_GENERAL = -302;
constexpr int32_t TW_ERR_DRV_NOT_OPEN = -303;
constexpr int32_t TW_ERR_DRV_INVALID_PARAMETER = -304;
constexpr int32_t TW_ERR_DRV_RIO = -305;
constexpr int32_t TW_ERR_DRV_NO_DATA_GEN = -306;
constexpr int32_t TW_ERR_DRV_DATA_GEN_UNINIT = -307;
constexpr int32_t TW_ERR_DRV_DATA_GEN = -308;
constexpr int32_t TW_ERR_DRV_MEMORY = -309;
constexpr int32_t TW_ERR_DRV_TIMEOUT = -310;

// The traffic (data) generator.
constexpr int32_t TW_ERR_DG_UNKNOWN_REQUEST = -400;
constexpr int32_t TW_ERR_DG_NOT_READY = -401;
constexpr int32_t TW_ERR_DG_NOT_FOUND = -402;
// The text tells the user that the generator has already been reset automatically.
constexpr int32_t TW_ERR_DG_RESET = -403;
constexpr int32_t TW_ERR_DG_INCOMPATIBLE = -404;

// Direct links: JTAG, I2C and the PCIe bridge.
constexpr int32_t TW_ERR_JTAG_UNSUPPORTED = -500;
// The three direct links share a layout: unsupported at the base, read failure one below it and
// write failure two below, so -501, -511 and -521 are all failed register reads.
constexpr int32_t TW_ERR_JTAG_READ = -501;
constexpr int32_t TW_ERR_JTAG_WRITE = -502;
// Returned for a remote destination ID or hop count, which this link cannot address; -513 is the
// same for I2C.
constexpr int32_t TW_ERR_JTAG_REMOTE = -503;
constexpr int32_t TW_ERR_I2C_UNSUPPORTED = -510;
constexpr int32_t TW_ERR_I2C_READ = -511;
constexpr int32_t TW_ERR_I2C_WRITE = -512;
constexpr int32_t TW_ERR_I2C_REMOTE = -513;
constexpr int32_t TW_ERR_PCIE_UNSUPPORTED = -520;
constexpr int32_t TW_ERR_PCIE_READ = -521;
constexpr int32_t TW_ERR_PCIE_WRITE = -522;
// Shares its text with TW_ERR_READ_DATA (-524), so only the number tells the two apart.
constexpr int32_t TW_ERR_PCIE_READ_DATA = -523;

// Stragglers outside the groups.
constexpr int32_t TW_ERR_READ_DATA = -524;
// The lowest value of all, and therefore the last entry of the text table; a new code between -525
// and -9999 goes before it there.
constexpr int32_t TW_ERR_NODE_NOT_FOUND = -10000;
