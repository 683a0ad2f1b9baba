#pragma once

#include "I2cMaster.h"
#include "MaintenanceAccess.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One device on a simulated I2C bus: it sees each transfer addressed to it, after the bus has taken
// off a 10-bit address's leading byte.
class CSimI2cDevice
{
public:
    virtual ~CSimI2cDevice() = default;
    // False: no acknowledge.
    virtual bool Written(const uint8_t* bytes, uint32_t count, bool stop) = 0;
    virtual bool Read(uint8_t* bytes, uint32_t count) = 0;
};

// A serial EEPROM: a 1- or 2-byte address, reads running on from it, and writes into a buffer of the
// page size (a part without page writes buffers writeBuffer bytes) that wraps inside its page as real
// parts do. Knobs: the next reads return damaged data.
class CSimI2cEeprom : public CSimI2cDevice
{
public:
    CSimI2cEeprom(uint32_t size, uint32_t pageSize, uint32_t addressBytes, uint32_t writeBuffer = 8);

    bool Written(const uint8_t* bytes, uint32_t count, bool stop) override;
    bool Read(uint8_t* bytes, uint32_t count) override;

    std::vector<uint8_t> memory;
    // Each write transfer that reached the array: (offset, byte count).
    std::vector<std::pair<uint32_t, uint32_t>> writes;
    uint32_t damagedReads = 0;

private:
    uint32_t m_pageSize;
    uint32_t m_addressBytes;
    uint32_t m_buffer;
    uint32_t m_address = 0;
};

// A device's register space behind an I2C slave, reached as the host's own device of a maintenance
// target: class 1 (a word address of offset bits 25..2, big-endian data) or class 2 (the Tsi switches'
// slave: 10h + offset or 00h + offset, then 14h to read or 04h + value to write, little-endian).
class CSimI2cRegisterSlave : public CSimI2cDevice
{
public:
    CSimI2cRegisterSlave(std::shared_ptr<CMaintenanceAccess> target, uint32_t deviceClass);

    bool Written(const uint8_t* bytes, uint32_t count, bool stop) override;
    bool Read(uint8_t* bytes, uint32_t count) override;

    // Offsets read and written, in order ("r 60", "w 60 1234").
    std::vector<std::string> accesses;

private:
    bool Access(bool write, uint32_t& value);

    std::shared_ptr<CMaintenanceAccess> m_target;
    uint32_t m_class;
    uint32_t m_offset = 0;
};

// One transfer as the master performed it.
struct SimI2cTransfer
{
    bool read = false;
    uint8_t address = 0;
    std::vector<uint8_t> bytes;
    uint32_t options = 0;
};

// The I2C channels of the simulated pods (channel B of each) with the devices on their buses.
class CSimI2cBus : public CI2cMaster
{
public:
    // Adds a channel and answers its index.
    uint32_t AddChannel(std::string description, uint32_t locationId);
    // address: 7 bits, or 10 bits with tenBit.
    void Attach(uint32_t channel, uint16_t address, std::shared_ptr<CSimI2cDevice> device,
                bool tenBit = false);

    uint32_t GetNumChannels(uint32_t& count) override;
    uint32_t GetChannelInfo(uint32_t index, I2cChannelInfo& info) override;
    uint32_t OpenChannel(uint32_t index, uint32_t& handle) override;
    uint32_t InitChannel(uint32_t handle, uint32_t clockRateHz) override;
    uint32_t CloseChannel(uint32_t handle) override;
    uint32_t DeviceRead(uint32_t handle, uint8_t address, uint8_t* buffer, uint32_t count,
                        uint32_t& transferred, uint32_t options) override;
    uint32_t DeviceWrite(uint32_t handle, uint8_t address, const uint8_t* buffer, uint32_t count,
                         uint32_t& transferred, uint32_t options) override;

    std::vector<SimI2cTransfer> transfers;
    uint32_t opens = 0;
    uint32_t closes = 0;
    uint32_t clockRateHz = 0;
    bool failOpen = false;

private:
    struct Channel
    {
        I2cChannelInfo info;
        bool open = false;
        std::map<uint16_t, std::shared_ptr<CSimI2cDevice>> devices; // 7-bit addresses
        std::map<uint16_t, std::shared_ptr<CSimI2cDevice>> tenBit;
        std::shared_ptr<CSimI2cDevice> addressed; // the 10-bit device of the last write
    };

    Channel* Open(uint32_t handle);
    CSimI2cDevice* Find(Channel& channel, uint8_t address, const uint8_t*& bytes, uint32_t& count, bool read);

    std::vector<Channel> m_channels;
};
