#pragma once

#include <cstdint>

class CNetworkModel;
class CPEPrimitive;
class CRioHal;

// The Initialize Network and Passive Discovery commands: each asks to go ahead and whether to log, runs
// in a progress window named after it, and warns of duplicate destination IDs in the map it leaves.
// They return the operation's status, or 0 when the person declined.
int32_t RunNetworkInitialization(CRioHal& hal, CNetworkModel& model, bool largeIds);
int32_t RunPassiveDiscovery(CRioHal& hal, CNetworkModel& model, bool largeIds, const CPEPrimitive* hostPE);
