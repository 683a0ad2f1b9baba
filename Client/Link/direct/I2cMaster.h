#pragma once

#include <cstdint>
#include <string>

// One I2C channel an adapter offers.
struct I2cChannelInfo
{
    uint32_t id = 0;
    uint32_t locationId = 0;
    uint32_t channelNumber = 0;
    std::string description;
};

// The I2C master operations the I2C access object relies on: the channels of the attached adapters,
// opening and initialising one, and device reads and writes with start and stop conditions. Results
// are 0 for success, else the layer's error number. The address is the 7-bit bus address.
class CI2cMaster
{
public:
    static constexpr uint32_t kStart = 0x01;
    static constexpr uint32_t kStop = 0x02;

    virtual ~CI2cMaster() = default;

    virtual uint32_t GetNumChannels(uint32_t& count) = 0;
    virtual uint32_t GetChannelInfo(uint32_t index, I2cChannelInfo& info) = 0;
    // handle is non-zero when open.
    virtual uint32_t OpenChannel(uint32_t index, uint32_t& handle) = 0;
    virtual uint32_t InitChannel(uint32_t handle, uint32_t clockRateHz) = 0;
    virtual uint32_t CloseChannel(uint32_t handle) = 0;
    virtual uint32_t DeviceRead(uint32_t handle, uint8_t address, uint8_t* buffer, uint32_t count,
                                uint32_t& transferred, uint32_t options) = 0;
    virtual uint32_t DeviceWrite(uint32_t handle, uint8_t address, const uint8_t* buffer, uint32_t count,
                                 uint32_t& transferred, uint32_t options) = 0;
};
