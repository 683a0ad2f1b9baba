#include "TrafficFigures.h"

#include <algorithm>

TrafficFigures TrafficFigures::Compute(uint64_t packets, uint64_t bytes, uint64_t elapsedUs, bool tsi500,
                                       double capacityMBs)
{
    TrafficFigures f;
    if (elapsedUs != 0)
        f.packetRate = static_cast<double>(packets) / static_cast<double>(elapsedUs) * 1e6;
    if (packets == 0)
        return f;
    f.averageSize = static_cast<double>(bytes) / static_cast<double>(packets);
    f.payload = std::max(f.averageSize > 140 ? f.averageSize - 16 : f.averageSize - 12, 0.0);
    const double bits = 8 * f.payload;
    f.efficiency = tsi500 ? 100 * bits / (bits + 160) : 100 * 0.8 * bits / (bits + 185);
    if (capacityMBs > 0)
        f.utilisation = 100 * f.payload * f.packetRate / (capacityMBs * 1e6);
    return f;
}
