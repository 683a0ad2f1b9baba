#pragma once

#include <cstdint>

// One hop of a path from a near PE to a far PE over one connection; the layout of the framework's hop.
struct CRouteHop
{
    uint32_t InPort = 0;   // port of the far PE on this link
    uint32_t OutPort = 0;  // port of the near PE
    uint32_t FarNode = 0;  // PE ID of the far PE
    uint32_t NearNode = 0; // PE ID of the near PE

    friend bool operator==(const CRouteHop&, const CRouteHop&) = default;
};
