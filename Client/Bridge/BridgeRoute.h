#pragma once

#include <cstdint>

class CNetworkModel;
class CPEPrimitive;
class CRioHal;

// How the bridge tools address a PE of the map: the host itself locally (FFFFFFFFh, hop 0); otherwise
// the map's routing tables when the user prefers them and they lead there, else a route programmed
// through the switches and the all-ones ID. No path is a failure, never an access at hop 0.
class CBridgeRoute
{
public:
    static constexpr uint32_t kLocalDestId = 0xFFFFFFFF;
    static constexpr uint32_t kRoutedDestId = 0xFFFF;

    // False without a connected host, or with "Unable to configure routing tables.\n" shown when no
    // route could be programmed.
    static bool SetUp(CRioHal& hal, const CNetworkModel& model, const CPEPrimitive& target, bool connected,
                      bool useRoutingTables, uint32_t& destId, uint8_t& hopCount);
};
