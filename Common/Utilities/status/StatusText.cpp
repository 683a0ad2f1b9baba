/*
 * Translates a status code into the sentence the user reads. A constant table pairs each code with
 * its text, a check at compile time proves the order of the table, and StatusCodeToText searches
 * it by halving. A code that is not in the table still gets a message, made from its number. The
 * table is never written and is built by the compiler, so calls need no lock and also work while
 * other static objects are being set up. Adding a message means adding one entry in its place; the
 * search itself needs no change.
 */
#include "StatusText.h"

#include "NegatedStatus.h"

#include "StatusCodes.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace
{
// One row of the table. Both members are plain constant data, which lets the whole array be
// constexpr and lets the static_assert below read the codes while compiling. That check compares
// each row with the one after it: -5 followed by -6 passes, while -6 followed by -5, or -5 twice,
// stops the build. It does not notice a code of StatusCodes.h that has no row at all, so a
// forgotten entry shows up only as an "Unknown Error" message at run time.
struct StatusText
{
    // The search key, unique within the table. The text beside it need not be unique: -523 and
    // -524 both read "Attempt to read data failed", so a message cannot be turned back into its
    // code. The text is a view of a string literal, which lives as long as the program, so a row
    // owns nothing and needs no cleanup.
    int32_t code;
    std::string_view text;
};

// In the order codes are listed (0 first, then downwards), which the binary search relies on. The texts are
// shown to users and returned to automation callers as they stand, spelling slips included.
constexpr StatusText kTexts[] = {
    {TW_OK, "No Error"},
    {TW_ERR_CONNECT, "Unable to connect to server"},
    {TW_ERR_RECV_HEADER, "Unable to receive message header from server"},
    {TW_ERR_SEND_CLOSURE, "Unable to send closure message to server"},
    {TW_ERR_UDP_RX_SOCKET, "Unable to create UDP receive socket"},
    {TW_ERR_UDP_RX_BIND, "Unable to bind to UDP receive socket"},
    {TW_ERR_UDP_TX_SOCKET, "Unable to create UDP transmit socket"},
    {TW_ERR_UDP_TX_BIND, "Unable to bind to UDP transmit socket"},
    {TW_ERR_TCP_LISTEN_SOCKET, "Unable to create TCP listen socket"},
    {TW_ERR_TCP_LISTEN_BIND, "Unable to bind TCP listen socket"},
    {TW_ERR_LISTEN, "Unable to listen"},
    {TW_ERR_SOCKET_INVALID, "Socket invalid (not connected)"},
    {TW_ERR_LOCAL_PORTS, "Unable to obtain number of local ports"},
    {TW_ERR_SERVER_SEND, "Unable to send data from server to client"},
    {TW_ERR_RECV_LOCAL_PORTS, "Failure attempting to receive number of local ports"},
    {TW_ERR_INCORRECT_RESPONSE, "Incorrect response"},
    {TW_ERR_SEND_CONFIG_READ, "Unable to send configuration read command"},
    {TW_ERR_RECV_CONFIG_READ, "Unable to receive configuration read response"},
    {TW_ERR_RESPONSE_MISMATCH, "Response mismatch"},
    {TW_ERR_SEND_CONFIG_WRITE, "Unable to send configuration write command"},
    {TW_ERR_RECV_CONFIG_WRITE, "Unable to receive configuration write response"},
    {TW_ERR_MESSAGE_SIZE, "Invalid message size"},
    {TW_ERR_RECV_PAYLOAD, "Unable to receive payload"},
    {TW_ERR_OPEN_RIO_DEVICE, "Unable to open local RIO device"},
    {TW_ERR_RIO_DEVICE_READ, "Read failed on local RIO device"},
    {TW_ERR_RIO_DEVICE_WRITE, "Write failed on local RIO device"},
    {TW_ERR_ALLOC_CONFIG_READ, "Unable to allocate memory for configuration read data"},
    {TW_ERR_ALLOC_CONFIG_WRITE, "Unable to allocate memory for configuration write data"},
    {TW_ERR_NO_ROUTE, "There is no valid route to a PE using the current routing tables"},
    {TW_ERR_SEND_DATA_GEN, "Unable to send data generation command"},
    {TW_ERR_RECV_DATA_GEN, "Unable to receive data generation response"},
    {TW_ERR_FLASH_VERIFY, "Flash write operation failed - data read does not match data written"},
    {TW_ERR_FLASH_TIMEOUT, "Unable to write to FLASH; operation timed out"},
    {TW_ERR_NO_FLASH, "No flash device found"},
    {TW_ERR_FLASH_PROTECTED, "Flash device is write protected"},
    {TW_ERR_SEND_IDENT, "Error sending identification request to server"},
    {TW_ERR_RECV_IDENT, "Error receiving identification response from server"},
    {TW_ERR_UNKNOWN_DEVICE, "Unknown RapidIO device"},
    {TW_ERR_NOT_CONNECTED, "Tarnwick is not connected to a host PE"},
    {TW_ERR_INVALID_PARAMETER, "In invalid parameter was specified"},
    {TW_ERR_ALLOC, "A memory allocation error occured within Tarnwick"},
    {TW_ERR_SEND_DATA_WRITE, "Unable to send a RapidIO Data Write message"},
    {TW_ERR_RECV_DATA_WRITE, "Unable to receive a RapidIO Data Write response message"},
    {TW_ERR_SEND_DATA_READ, "Unable to send a RapidIO Data Read message"},
    {TW_ERR_RECV_DATA_READ, "Unable to receive a RapidIO Data Read response message"},
    {TW_ERR_RIO_TIMEOUT, "Timeout on RapidIO transaction"},
    {TW_ERR_TOO_MANY_SWITCHES, "There are too many switches in the network"},
    {TW_ERR_NOT_SUPPORTED_FOR_PE, "Action not supported for specified PE"},
    {TW_ERR_SEND_MESSAGE, "Unable to send a RapidIO Message request"},
    {TW_ERR_RECV_MESSAGE, "Unable to receive a RapidIO Message request response"},
    {TW_ERR_SEND_DOORBELL, "Unable to send a RapidIO Doorbell request"},
    {TW_ERR_RECV_DOORBELL, "Unable to receive a RapidIO Doorbell request response"},
    {TW_ERR_SEND_GET_RIO_ERROR, "Unable to send a Get RIO Error request"},
    {TW_ERR_RECV_GET_RIO_ERROR, "Unable to receive a Get RIO Error request response"},
    {TW_ERR_SEND_MEM_WRITE, "Unable to send a memory write message"},
    {TW_ERR_RECV_MEM_WRITE, "Unable to receive a memory write response"},
    {TW_ERR_SEND_MEM_READ, "Unable to send a memory read message"},
    {TW_ERR_RECV_MEM_READ, "Unable to receive a memory read response"},
    {TW_ERR_SEND_FLASH_WRITE, "Unable to send a flash write message"},
    {TW_ERR_RECV_FLASH_WRITE, "Unable to receive a flash write response"},
    {TW_ERR_SEND_FLASH_READ, "Unable to send a flash read message"},
    {TW_ERR_RECV_FLASH_READ, "Unable to receive a flash read response"},
    {TW_ERR_LINK_STATUS, "Link status request failed"},
    {TW_ERR_RESET_ACKIDS, "Unable to reset ACK IDs"},
    {TW_ERR_NOT_A_PROBE, "Target does not appear to be a Tarnwick Probe"},
    {TW_ERR_ALREADY_RUNNING, "Already on/running"},
    {TW_ERR_NOT_RUNNING, "Not on/running"},
    {TW_ERR_PROBE_CONFIG, "Tarnwick Probe configuration error"},
    {TW_ERR_SERVER_UNSUPPORTED, "Tarnwick Server does not support this operation"},
    {TW_ERR_NOT_ENOUGH_MEMORY, "Not enough memory to complete operation"},
    {TW_ERR_USER_ABORT, "User aborted the operation"},
    {TW_ERR_NULL_SOCKET_READ, "Attempt to read using a NULL socket"},
    {TW_ERR_NULL_SOCKET_WRITE, "Attempt to write using a NULL socket"},
    {TW_ERR_ACKIDS_ALIGNED, "AckIDs are not misaligned"},
    {TW_ERR_FABRIC_NOT_SUPPORTED, "Feature not yet supported"},
    {TW_ERR_FABRIC_ROUTE_PORT_MISMATCH,
     "Internal error: route port number returned is not the same for all ports"},
    {TW_ERR_FABRIC_HIGHER_HOST, "Another higher priority host was detected"},
    {TW_ERR_FABRIC_INVALID_PARAMETER, "One or more input parameters had an invalid value"},
    {TW_ERR_FABRIC_ERROR_RESPONSE,
     "The RapidIO fabric returned a Response Packet with ERROR status reported"},
    {TW_ERR_FABRIC_HAL_MAINT, "A device-specific hardware interface was unable to generate a maintenance "
                              "transaction and reported an error"},
    {TW_ERR_FABRIC_LOCKED, "Another host has already locked the specified PE"},
    {TW_ERR_FABRIC_NO_DAR_SERVICE, "Device Access Routine does not provide service for this device"},
    {TW_ERR_FABRIC_DAR_STORAGE, "Insufficient storage available in DAR private storage area"},
    {TW_ERR_FABRIC_ROUTING_UNSUPPORTED, "Switch cannot suport requested routing"},
    {TW_ERR_FABRIC_NOT_A_SWITCH, "Target device is not a switch"},
    {TW_ERR_FABRIC_NO_PORT_ROUTING, "Target device is not capable of per-input-port routing"},
    {TW_ERR_DRV_CONFIGURE, "Tarnwick Driver Error: failed to configure the RapidIO Device"},
    {TW_ERR_DRV_GENERAL, "Tarnwick Driver Error: general, unspecified error"},
    {TW_ERR_DRV_NOT_OPEN, "Tarnwick Driver Error: Driver is not open"},
    {TW_ERR_DRV_INVALID_PARAMETER, "Tarnwick Driver Error: Invalid parameter detected"},
    {TW_ERR_DRV_RIO, "Tarnwick Driver Error: RapidIO error"},
    {TW_ERR_DRV_NO_DATA_GEN, "Tarnwick Driver Error: Data Generation is not supported by the Tarnwick Server "
                             "that you are connected to"},
    {TW_ERR_DRV_DATA_GEN_UNINIT,
     "Tarnwick Driver Error: Attempt to access Data Gen without initializing it first"},
    {TW_ERR_DRV_DATA_GEN, "Tarnwick Driver Error: Data Generator processing error detected"},
    {TW_ERR_DRV_MEMORY, "Tarnwick Driver Error: RapidIO Memory error detected"},
    {TW_ERR_DRV_TIMEOUT, "Tarnwick Driver Error: RapidIO Timeout detected"},
    {TW_ERR_DG_UNKNOWN_REQUEST,
     "Tarnwick DG Error: An unknown DG request ID was received by the Tarnwick Server,"},
    {TW_ERR_DG_NOT_READY, "The Data Generator is not ready to accept a command"},
    {TW_ERR_DG_NOT_FOUND, "Tarnwick could not find a Traffic Generator at the specified destination ID"},
    {TW_ERR_DG_RESET, "The Data Generator has been automatically reset"},
    {TW_ERR_DG_INCOMPATIBLE, "The remote Data Generator is not compatible with this version of Tarnwick"},
    {TW_ERR_JTAG_UNSUPPORTED, "Operation not supported via JTAG"},
    {TW_ERR_JTAG_READ, "JTAG register read failed"},
    {TW_ERR_JTAG_WRITE, "JTAG register write failed"},
    {TW_ERR_JTAG_REMOTE, "A JTAG link reaches only the device on its chain: remote destination IDs and hop "
                         "counts cannot be addressed"},
    {TW_ERR_I2C_UNSUPPORTED, "Operation not supported via I2C"},
    {TW_ERR_I2C_READ, "Attempt to read a I2C register failed"},
    {TW_ERR_I2C_WRITE, "Attempt to write a I2C register failed"},
    {TW_ERR_I2C_REMOTE, "An I2C link reaches only the device at its address: remote destination IDs and hop "
                        "counts cannot be addressed"},
    {TW_ERR_PCIE_UNSUPPORTED, "Operation not supported via Tsi721Driver"},
    {TW_ERR_PCIE_READ, "Attempt to read a Tsi721Driver register failed"},
    {TW_ERR_PCIE_WRITE, "Attempt to write a Tsi721Driver register failed"},
    {TW_ERR_PCIE_READ_DATA, "Attempt to read data failed"},
    {TW_ERR_READ_DATA, "Attempt to read data failed"},
    {TW_ERR_NODE_NOT_FOUND, "Node not found"},
};

// Strictly descending: in order, and no code listed twice.
static_assert(std::adjacent_find(std::begin(kTexts), std::end(kTexts),
                                 [](const StatusText& a, const StatusText& b)
                                 { return a.code <= b.code; }) == std::end(kTexts));
} // namespace

// Accepts every 32-bit value, positive ones included, and returns a string of its own that the
// caller may keep or change. Success is not treated apart: 0 is the first row and gives "No
// Error", so a caller that wants silence on success must test the code before asking for its text.
// The result is meant for reading; decisions belong on the code, since two codes can share a text
// and unknown ones get a text made up on the spot.
std::string StatusCodeToText(int32_t code)
{
    // Finds the first row whose code is not greater than the one asked for. The comparison uses >
    // because the rows descend; with < the search would go wrong on this order. For -38 it passes
    // over the rows 0 to -37 and stops at -38 itself. For -74, which has no row, it passes over
    // everything down to -73 and stops at -101. For -20000 every row is greater, so it returns the
    // end of the table.
    const auto* found = std::lower_bound(std::begin(kTexts), std::end(kTexts), code,
                                         [](const StatusText& entry, int32_t c) { return entry.code > c; });
    // The search gives a position and not a match, so both tests are needed, in this order. The
    // end test comes first because there is no row to read there, as with -20000. The comparison
    // of codes then rejects a neighbour: without it, -74 would be given the text of -101, and 5,
    // which stops at the very first row, would be reported as "No Error".
    if (found != std::end(kTexts) && found->code == code)
        return std::string(found->text);
    // The number is shown with its sign turned, so -74 reads "Unknown Error 74" and -20000 reads
    // "Unknown Error 20000". A positive code gets a minus sign instead: 5 becomes "Unknown Error
    // -5", which keeps it distinct from the failure -5. The lowest 32-bit value comes out as
    // 2147483648, which fits because the negation is done in 64 bits.
    return "Unknown Error " + std::to_string(NegatedStatus(code));
}
