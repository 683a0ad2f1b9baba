#pragma once

#include <cstdint>

class CNetworkModel;

// The Initialize Network command: asks to go ahead and whether to log, runs the network initialisation
// in a progress window captioned "Network Initialization", and warns of duplicate destination IDs in
// the map it leaves. Returns the initialisation's status, or 0 when the person declined.
int32_t RunNetworkInitialization(CNetworkModel& model, bool largeIds);
