#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The byte pipe to an FT2232H channel in MPSSE mode.
class IFtdiTransport
{
public:
    virtual ~IFtdiTransport() = default;

    virtual bool Write(const uint8_t* data, size_t size) = 0;
    // Bytes read so far (possibly none yet), or -1 on failure.
    virtual int32_t Read(uint8_t* data, size_t size) = 0;
    virtual std::string ErrorText() const = 0;
};
