#pragma once

#include <cstdint>
#include <string>

struct ServerInfoRecord;

// Texts and numbers of the main frame that follow from a rule, kept apart so they can be checked alone.

// The connection object's link kind for a connection-dialog kind (1-9); -1 for any other kind.
int32_t TransportKindForDialog(int32_t dialogKind);
// The connection pane while connected: the link kind's name, the I2C device address, or the server's
// IPv4 address (host order) as "%2u.%2u.%2u.%2u".
std::string ConnectionPaneText(int32_t dialogKind, uint32_t parameter, uint16_t i2cAddress);
// The pane's text while not connected.
std::string NotConnectedText();
// "TT=Small" for 8-bit destination IDs, "TT=Large" otherwise.
std::string TransportTypeText(uint32_t destIdSize);
// The compatibility warning for a server below interface 2.8; empty for 2.8 and above.
std::string ServerVersionWarning(uint8_t major, uint8_t minor);
// "V4.1.003.0378".
std::string AboutVersionText();
// The name of the group of a probe and its link partner, from the probe's model word.
std::string ProbeGroupName(uint16_t modelWord);
// The map-size pane, "%d x %d".
std::string MapSizeText(int32_t width, int32_t height);
