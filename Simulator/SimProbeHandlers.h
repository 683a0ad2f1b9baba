#pragma once

#include "SimReply.h"

#include <cstdint>
#include <vector>

class CSimProbe;

// One handler per request type; the table is the one place that says what the simulated probe serves.
using SimHandler = SimReply (*)(CSimProbe& probe, const std::vector<uint8_t>& body);

// The handler of type, or none: requests of unknown types go unanswered.
SimHandler FindSimHandler(uint32_t type);
