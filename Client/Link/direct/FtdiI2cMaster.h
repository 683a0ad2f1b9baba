#pragma once

#include "I2cMaster.h"

#include <cstdint>
#include <map>
#include <vector>

struct ftdi_context;

// The I2C master on channel B of FT2232H pods through libftdi1 in MPSSE mode: SCL on ADBUS0, SDA out
// on ADBUS1 and SDA in on ADBUS2 (wired together on the pods), three-phase clocking, byte writes with
// the slave's acknowledge read back. A channel is an FT2232H on the bus, described as its product
// string followed by " B".
class CFtdiI2cMaster : public CI2cMaster
{
public:
    static constexpr uint16_t kVendor = 0x0403;
    static constexpr uint16_t kFt2232h = 0x6010;

    ~CFtdiI2cMaster() override;

    uint32_t GetNumChannels(uint32_t& count) override;
    uint32_t GetChannelInfo(uint32_t index, I2cChannelInfo& info) override;
    uint32_t OpenChannel(uint32_t index, uint32_t& handle) override;
    uint32_t InitChannel(uint32_t handle, uint32_t clockRateHz) override;
    uint32_t CloseChannel(uint32_t handle) override;
    uint32_t DeviceRead(uint32_t handle, uint8_t address, uint8_t* buffer, uint32_t count,
                        uint32_t& transferred, uint32_t options) override;
    uint32_t DeviceWrite(uint32_t handle, uint8_t address, const uint8_t* buffer, uint32_t count,
                         uint32_t& transferred, uint32_t options) override;

private:
    struct Found
    {
        I2cChannelInfo info;
        uint8_t bus = 0;
        uint8_t device = 0;
    };

    ftdi_context* Context(uint32_t handle) const;
    bool Flush(ftdi_context* context, std::vector<uint8_t>& commands);
    bool WriteByteAcked(ftdi_context* context, uint8_t byte);
    uint32_t Begin(ftdi_context* context, uint8_t addressByte, uint32_t options);
    uint32_t End(ftdi_context* context, uint32_t options);

    std::vector<Found> m_found;
    std::map<uint32_t, ftdi_context*> m_open;
    uint32_t m_nextHandle = 1;
};
