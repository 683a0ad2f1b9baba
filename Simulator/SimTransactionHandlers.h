#pragma once

#include "SimReply.h"

#include <cstdint>
#include <vector>

class CSimProbe;

// The handlers of the RapidIO transactions other than maintenance, of probe memory and flash, and of
// the traffic generator. Each answers with the reply layout of its request type, cut into the pieces
// the client reads (data in pieces of at most 512 bytes, one piece per error record).
SimReply SimNread(CSimProbe& probe, const std::vector<uint8_t>& body);
SimReply SimWrite(CSimProbe& probe, const std::vector<uint8_t>& body);
SimReply SimErrorList(CSimProbe& probe, const std::vector<uint8_t>& body);
SimReply SimMessageSend(CSimProbe& probe, const std::vector<uint8_t>& body);
SimReply SimDoorbellSend(CSimProbe& probe, const std::vector<uint8_t>& body);
SimReply SimMessageGet(CSimProbe& probe, const std::vector<uint8_t>& body);
SimReply SimDoorbellGet(CSimProbe& probe, const std::vector<uint8_t>& body);
SimReply SimMemoryRead(CSimProbe& probe, const std::vector<uint8_t>& body);
SimReply SimMemoryWrite(CSimProbe& probe, const std::vector<uint8_t>& body);
SimReply SimFlashRead(CSimProbe& probe, const std::vector<uint8_t>& body);
SimReply SimFlashWrite(CSimProbe& probe, const std::vector<uint8_t>& body);
SimReply SimDataGeneration(CSimProbe& probe, const std::vector<uint8_t>& body);
