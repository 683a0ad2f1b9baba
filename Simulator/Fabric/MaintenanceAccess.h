#pragma once

#include <cstdint>

// Maintenance access to a RapidIO fabric as a probe performs it: local port, destination ID (FFFFFFFFh
// with hop count 0 for the host's own device), hop count, byte offset, and a block of words. Each
// element of the buffer carries one access of the word size (1, 2 or 4 bytes) in its low bits; the
// offset advances by the stride after each word (0 repeats one register). Results are 0 or the
// negative status the probe reports for the access.
class CMaintenanceAccess
{
public:
    virtual ~CMaintenanceAccess() = default;

    virtual int32_t MaintRead(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                              uint32_t* pulWords, uint32_t ulCount, uint32_t ulWordSize, uint32_t ulStride,
                              bool bLargeIDs) = 0;
    virtual int32_t MaintWrite(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                               const uint32_t* pulWords, uint32_t ulCount, uint32_t ulWordSize,
                               uint32_t ulStride, bool bLargeIDs) = 0;
};
