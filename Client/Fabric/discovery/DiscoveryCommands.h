#pragma once

#include <cstdint>

class CNetworkModel;
class CPEPrimitive;

// The Initialize Network and Passive Discovery commands: each asks to go ahead and whether to log, runs
// in a progress window named after it, and warns of duplicate destination IDs in the map it leaves.
// They return the operation's status, or 0 when the person declined.
int32_t RunNetworkInitialization(CNetworkModel& model, bool largeIds);
int32_t RunPassiveDiscovery(CNetworkModel& model, bool largeIds, const CPEPrimitive* hostPE);
