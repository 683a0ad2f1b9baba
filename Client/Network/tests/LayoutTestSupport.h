#pragma once

#include "NetworkModel.h"

#include <string>

// Builds the map of a simulated fabric description (its "pe" and "link" lines): one PE a line in
// order, one connection a link, every PE drawn in the expanded view in a row.
void LoadFabricAsMap(CNetworkModel& model, const std::string& fabricFile);
