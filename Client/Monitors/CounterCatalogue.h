#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The counters a generic performance monitor offers for one device model: the window title, the port
// names, each counter's register on each port (in port-list order) and, where the family has them, the
// per-port control registers whose enable bits must be set for the counters to count.
struct CounterCatalogue
{
    struct Counter
    {
        std::string name;
        std::vector<uint32_t> offsets; // per port position; one entry for a device without ports
    };

    std::string title; // empty: the window keeps its default title
    std::vector<std::string> ports;
    std::vector<Counter> counters;
    std::vector<uint32_t> controls; // per port position
    uint32_t enableMask = 0;

    // The catalogue of an IDT device (vendor 0038h); an empty one for every other identity.
    static CounterCatalogue ForDevice(uint16_t vendorId, uint16_t deviceId);
};
