#pragma once

#include <cstdint>

// The traffic-efficiency monitor's figures from the sums over its newest samples: packets, bytes and
// elapsed microseconds. A Tsi500 (device 0500h) frames packets with less overhead than the others.
struct TrafficFigures
{
    double packetRate = 0;  // packets per second
    double averageSize = 0; // bytes per packet
    double payload = 0;     // bytes of payload per packet
    double efficiency = 0;  // percent of the link's bits that are payload
    double utilisation = 0; // percent of the link's capacity

    // capacityMBs: megabytes per second; 0 or less gives no utilisation.
    static TrafficFigures Compute(uint64_t packets, uint64_t bytes, uint64_t elapsedUs, bool tsi500,
                                  double capacityMBs);
};
