#pragma once

#include "FrameworkTypes.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// The maintenance hop count that reaches each PE of the container from the host (node 0): the number
// of switches passed on the shortest path over links that are not down; -1 where no path leads. The
// host itself is reached locally with hop count 0.
std::vector<int32_t> FabricHopCounts(const RioNetwork& net);

// Prints the PEs the walk found (node, destination ID, hop count, device and vendor IDs, type, port
// count) and the links between them. Null PEs, the placeholders behind switch ports with no partner,
// are only counted.
void PrintFabricTable(const RioNetwork& net, std::FILE* out);
