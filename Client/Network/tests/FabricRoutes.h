#pragma once

#include "NetworkModel.h"

#include <cstdint>

// Gives every switch of a discovered map routes to every PE with an ID, on the shortest path: written
// into the live switches through the target-access object and into the map's tables, as routing the
// fabric after discovery does. Returns 0 or the first failing status.
int32_t RouteDiscoveredFabric(CNetworkModel& model);
