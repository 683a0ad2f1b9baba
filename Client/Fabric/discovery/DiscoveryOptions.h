#pragma once

#include <cstdint>
#include <vector>

// What a discovery is asked to do: the walk's option flags, the scan sequence and the enumeration's IDs.
struct DiscoveryOptions
{
    bool Enumerate = false;
    bool UseLongDestIDs = false;
    bool NoLocks = false;
    bool BreakLocks = false;
    bool IgnoreLocks = false;
    bool UploadRoutingTables = false;
    bool SkipUploadUnusedPorts = false;
    bool TryAllClockRates = false;
    bool ScanExistingPEIDs = false;
    bool SetResponseTimeout = false;
    bool SetLinkTimeout = false;
    bool SetDiscovered = false;
    bool AssignVDIDs = false;
    std::vector<uint32_t> ScanIDs;
    uint32_t HostDestID = 1;
    uint32_t FirstDestID = 5;
    uint32_t DestIDIncrement = 5;

    // The framework's flag word.
    uint32_t Flags() const;
};
