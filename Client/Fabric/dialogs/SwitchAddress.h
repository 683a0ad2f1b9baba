#pragma once

#include <cstdint>
#include <string>

class CNetworkModel;
class CPEPrimitive;
class CRioHal;

// How the fabric windows reach a switch for a transfer: the destination ID and hop count, or the
// message that says why it cannot be reached (already shown when Find or Program fails).
struct SwitchAddress
{
    uint32_t DestID = 0;
    uint32_t HopCount = 0;

    // The all-ones destination ID of the program's ID size.
    static uint32_t AllOnesID();
    static bool LargeIDs();

    // A route programmed from the connected host to pe, addressed with the all-ones ID; failure shows
    // failureText. Not connected (no connected host) fails the same way.
    bool Program(CRioHal& hal, const CNetworkModel& model, const CPEPrimitive& pe,
                 const std::string& failureText);
    // The destination ID and hop count that reach pe under the map's unedited tables; failure shows
    // failureText.
    bool Find(const CNetworkModel& model, const CPEPrimitive& pe, const std::string& failureText);
};
