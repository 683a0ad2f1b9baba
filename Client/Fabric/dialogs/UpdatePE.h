#pragma once

#include <cstdint>

class CNetworkModel;
class CPEPrimitive;
class CRioHal;

// Writes a PE's VDID configuration of the map to the device: its secondary destination IDs (or their
// absence) and its accept-all mode, then programs the routes from the connected host to the PE for each
// VDID and back for the host's ID. Stops at the first failure; what was written stays written.
int32_t UpdatePE(CRioHal& hal, CNetworkModel& model, const CPEPrimitive& pe);
