#pragma once

#include "SimFabric.h"

#include <cstdint>
#include <string>
#include <vector>

class CSimProbeServer;

// A tree of switches in the simulator's fabric text: a host, then switch k with port 0 up, ports 1 to
// children to child switches, the next ports to endpoints and the rest free. Switch k is of
// families[k % size] ("device=... vendor=..."); every PE line gets extra (" large" for 16-bit IDs).
std::string TreeFabricText(uint32_t switches, uint32_t ports, uint32_t children, uint32_t endpoints,
                           const std::vector<std::string>& families, const std::string& extra);

// A fresh copy of a fabric behind the simulated probe and a fresh framework, ready for one discovery;
// the probe loses its target again when this goes.
class CBenchFabric
{
public:
    CBenchFabric(CSimProbeServer& server, const std::string& text, bool largeIds);
    ~CBenchFabric();
    CBenchFabric(const CBenchFabric&) = delete;
    CBenchFabric& operator=(const CBenchFabric&) = delete;

private:
    CSimProbeServer& m_server;
    CSimFabric m_fabric;
};
