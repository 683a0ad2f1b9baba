#pragma once

#include "SimFamily.h"

#include <cstdint>
#include <vector>

class CSimFabric;

// Carries the packets a switch's packet generator sends: out of the generating port (or into the switch
// there, routed by the port's table), through the switches by destination ID, maintenance requests by
// hop count, to the device that performs them. Maintenance reads and writes, NREAD, NWRITE and NWRITE_R
// act on the device's registers (an endpoint's memory is its register space here) and are answered;
// every packet that enters a switch passes its comparators, and one routed to a port whose capture is
// armed is captured there. Walks are bounded.
class CSimPacketInjector
{
public:
    static void Carry(CSimFabric& fabric, uint32_t switchPE, const SimInjectedPacket& packet);

private:
    // Sends the packet out of the port of pe; responses the device makes travel back the same way.
    static void Send(CSimFabric& fabric, uint32_t pe, uint32_t port, std::vector<uint8_t> image, int depth);
    // A switch forwards the packet that entered at the port; false when it went nowhere.
    static void Forward(CSimFabric& fabric, uint32_t pe, uint32_t ingress, std::vector<uint8_t> image,
                        int depth);
    // The device performs the request; the response image, empty for none.
    static std::vector<uint8_t> Perform(CSimFabric& fabric, uint32_t pe, uint32_t ingress,
                                        const std::vector<uint8_t>& image);
};
