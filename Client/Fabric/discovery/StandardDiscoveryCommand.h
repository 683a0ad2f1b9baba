#pragma once

#include <cstdint>

class CNetworkModel;
class CRioHal;

// The Standard Discovery command of the frame (and the PE menu): on a JTAG or I2C link only the
// connected host's surroundings are discovered; otherwise the options dialog runs, then the discovery
// with enumeration or without inside the "Standard Discovery" progress window. Returns 0 when the map
// changed, TW_ERR_USER_ABORT when the dialog was cancelled, or the discovery's status. connectionKind is
// the link's CONN_ kind; hal writes the routing tables the options ask for.
int32_t RunStandardDiscoveryCommand(CRioHal& hal, CNetworkModel& model, int32_t connectionKind);
