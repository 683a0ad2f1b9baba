#pragma once

#include "I2CLinkAccess.h"
#include "I2cMaster.h"

#include <array>
#include <cstdint>
#include <string>

// The I2C link: channel B of the supported JTAG/I2C pods as an I2C master, two channel records and
// two device slots. Registers of a device are read and written by its class: class 1 devices take a
// word address and big-endian data, class 2 is the I2C slave of the Tsi switches. EEPROMs are read
// and written as bytes, with paged, verified writes that never pass the end of the part.
class CI2CAccess : public CI2CLinkAccess
{
public:
    static constexpr int32_t kChannels = 2;
    static constexpr int32_t kSlots = 2;
    static constexpr uint32_t kClockRateHz = 100000;
    static constexpr uint32_t kWritePauseMs = 50;
    static constexpr uint32_t kEdgeWrites = 11; // head, tail and single bytes
    static constexpr uint32_t kPageWrites = 6;
    static constexpr std::array<const char*, 6> kSupportedAdapters = {
        "TWK JTAG/I2C Pod B",   "RIVE2 JTAG/I2C B",    "S-RIO Development Platform JTAG/I2C B",
        "Tsi721EVB JTAG/I2C B", "Vavoz DV JTAG/I2C B", "Dresmoor JTAG/I2C B"};

    struct Channel
    {
        bool used = false;
        uint32_t handle = 0;
        uint32_t references = 0;
        I2cChannelInfo info;
    };

    // The program's access object: over the master installed by SetMaster before first use (the
    // simulated pods), else over the pods' libftdi1 master.
    static CI2CAccess& GetInstance();
    static void SetMaster(CI2cMaster* master);
    static void ReleaseInstance();

    // Enumerates the master's channels at once.
    explicit CI2CAccess(CI2cMaster& master);
    ~CI2CAccess() override;
    CI2CAccess(const CI2CAccess&) = delete;
    CI2CAccess& operator=(const CI2CAccess&) = delete;

    // Lists the channels again (the pods plugged in now); open channels stay.
    void Enumerate();
    const Channel& ChannelRecord(int32_t index) const { return m_channels[static_cast<size_t>(index)]; }

    int32_t OpenDevice(uint16_t channel, uint16_t address, bool sevenBit, uint16_t deviceClass) override;
    void CloseDevice(int32_t slot) override;
    bool ReadReg32(int32_t slot, uint32_t offset, uint32_t& value) override;
    bool WriteReg32(int32_t slot, uint32_t offset, uint32_t value) override;
    bool ReadBytes(int32_t slot, uint32_t count, uint32_t offset, uint8_t* bytes);
    bool WriteBytes(int32_t slot, uint32_t count, uint32_t offset, const uint8_t* bytes);
    bool WriteEeprom(int32_t slot, uint32_t count, uint32_t offset, const uint8_t* bytes);
    void SetEepromGeometry(int32_t slot, uint32_t size, uint32_t pageSize, uint32_t addressBytes);
    void Shutdown();

private:
    struct Slot
    {
        bool used = false;
        uint16_t address = 0;
        bool sevenBit = true;
        uint16_t deviceClass = 1;
        int32_t channel = 0;
        uint32_t eepromSize = 0;
        uint32_t pageSize = 0;
        uint32_t addressBytes = 1;
    };

    // The slot when it is open on an open channel.
    Slot* OpenSlot(int32_t slot);
    uint32_t Handle(const Slot& slot) const { return m_channels[static_cast<size_t>(slot.channel)].handle; }
    uint32_t Send(const Slot& slot, const uint8_t* bytes, uint32_t count, uint32_t options);
    uint32_t Receive(const Slot& slot, uint8_t* bytes, uint32_t count, uint32_t options);
    bool ReadClass1(const Slot& slot, uint32_t offset, uint32_t& value);
    bool WriteClass1(const Slot& slot, uint32_t offset, uint32_t value);
    bool ReadClass2(const Slot& slot, uint32_t offset, uint32_t& value);
    bool WriteClass2(const Slot& slot, uint32_t offset, uint32_t value);
    // One write of a block with its pause and read-back, up to tries writes; false with the message.
    bool VerifiedWrite(int32_t slot, uint32_t offset, const uint8_t* bytes, uint32_t count, uint32_t tries,
                       const char* failureText);
    bool CheckEepromRange(const Slot& slot, uint32_t offset, uint32_t count) const;

    CI2cMaster& m_master;
    std::array<Channel, kChannels> m_channels;
    std::array<Slot, kSlots> m_slots;
};
