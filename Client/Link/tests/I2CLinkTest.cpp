#include "FabricParser.h"
#include "I2CAccess.h"
#include "I2CEeprom.h"
#include "ManualClock.h"
#include "ScopedSeam.h"
#include "SimFabric.h"
#include "SimI2cBus.h"
#include "SimulatedProbeLink.h"
#include "StatusCodes.h"
#include "TransactionLogFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

namespace
{
constexpr uint32_t HOST = 0xFFFFFFFF;
constexpr uint32_t START = CI2cMaster::kStart;
constexpr uint32_t STOP = CI2cMaster::kStop;

// A Tsi578 switch as the only device of a fabric: what its I2C slave reaches.
std::shared_ptr<CSimFabric> SwitchFabric()
{
    auto fabric = std::make_shared<CSimFabric>();
    std::string error;
    EXPECT_TRUE(
        CFabricParser::Parse("pe sw device=0x0578 vendor=0x000D ports=8 switch host\n", *fabric, error))
        << error;
    return fabric;
}

// The simulated pod's channel B with a switch's slave, a word-addressed device and two EEPROMs.
class I2CLink : public ::testing::Test
{
protected:
    I2CLink()
    {
        bus.AddChannel("TWK JTAG/I2C Pod B", 0x0102);
        bus.AddChannel("Some Other Adapter B", 0x0103); // not supported: not listed
        bus.AddChannel("Tsi721EVB JTAG/I2C B", 0x0104);
        bus.Attach(0, 0x2C, std::make_shared<CSimI2cRegisterSlave>(fabric, 2));
        bus.Attach(0, 0x2A5, std::make_shared<CSimI2cRegisterSlave>(fabric, 1), true);
        bus.Attach(0, 0x30, std::make_shared<CSimI2cRegisterSlave>(fabric, 1));
        bus.Attach(0, 0x50, paged);
        bus.Attach(0, 0x51, generic);
    }

    std::shared_ptr<CSimFabric> fabric = SwitchFabric();
    std::shared_ptr<CSimI2cEeprom> paged = std::make_shared<CSimI2cEeprom>(16384, 64, 2);
    std::shared_ptr<CSimI2cEeprom> generic = std::make_shared<CSimI2cEeprom>(1024, 0, 2);
    CSimI2cBus bus;
    CManualClock clock; // installs itself: the 50 ms pauses take no time
    CScriptedPrompt prompt;
};

std::vector<SimI2cTransfer> Take(CSimI2cBus& bus)
{
    return std::exchange(bus.transfers, {});
}

void ExpectTransfer(const SimI2cTransfer& t, bool read, uint8_t address, std::vector<uint8_t> bytes,
                    uint32_t options)
{
    EXPECT_EQ(t.read, read);
    EXPECT_EQ(t.address, address);
    EXPECT_EQ(t.bytes, bytes);
    EXPECT_EQ(t.options, options);
}

TEST_F(I2CLink, OnlySupportedAdaptersAreListed)
{
    CI2CAccess access(bus);
    EXPECT_EQ(access.ChannelRecord(0).info.description, "TWK JTAG/I2C Pod B");
    EXPECT_EQ(access.ChannelRecord(1).info.description, "Tsi721EVB JTAG/I2C B");
    EXPECT_EQ(access.ChannelRecord(1).info.channelNumber, 2u);
}

// The byte sequences on the bus, written down from the register protocols: class 2 (Tsi switches)
// sends the offset least significant byte first; class 1 sends offset bits 25..18, 17..10, 9..2 and
// takes big-endian data; a 10-bit address goes out as 11110 + bits 9..8 with its low byte first.
TEST_F(I2CLink, RegisterProtocolsPutTheirBytesOnTheBus)
{
    CI2CAccess access(bus);
    uint32_t hostId = 0x00AB0000;
    fabric->MaintWrite(0, HOST, 0, 0x60, &hostId, 1, 4, 0, false);
    const int32_t tsi = access.OpenDevice(0, 0x2C, true, 2);
    ASSERT_EQ(tsi, 0);
    uint32_t value = 0;
    ASSERT_TRUE(access.ReadReg32(tsi, 0x60, value));
    EXPECT_EQ(value, 0x00AB0000u);
    auto t = Take(bus);
    ASSERT_EQ(t.size(), 3u);
    ExpectTransfer(t[0], false, 0x2C, {0x10, 0x60, 0x00, 0x00, 0x00}, START | STOP);
    ExpectTransfer(t[1], false, 0x2C, {0x14}, START);
    ExpectTransfer(t[2], true, 0x2C, {0x00, 0x00, 0xAB, 0x00}, START | STOP);
    ASSERT_TRUE(access.WriteReg32(tsi, 0x0001236C, 0xAABBCCDD));
    t = Take(bus);
    ASSERT_EQ(t.size(), 2u);
    ExpectTransfer(t[0], false, 0x2C, {0x00, 0x6C, 0x23, 0x01, 0x00}, START | STOP);
    ExpectTransfer(t[1], false, 0x2C, {0x04, 0xDD, 0xCC, 0xBB, 0xAA}, START | STOP);
    // Debug texts of a class 2 read go to the debug log, never to a message box.
    EXPECT_TRUE(prompt.Texts().empty());

    const int32_t word = access.OpenDevice(0, 0x2A5, false, 1);
    ASSERT_EQ(word, 1);
    uint32_t tag = 0x12345678;
    ASSERT_TRUE(access.WriteReg32(word, 0xABCDEC & ~3u, tag));
    ASSERT_TRUE(access.ReadReg32(word, 0xABCDEC & ~3u, value));
    EXPECT_EQ(value, tag);
    t = Take(bus);
    ASSERT_EQ(t.size(), 3u);
    ExpectTransfer(t[0], false, 0x7A, {0xA5, 0x2A, 0xF3, 0x7B, 0x12, 0x34, 0x56, 0x78}, START | STOP);
    ExpectTransfer(t[1], false, 0x7A, {0xA5, 0x2A, 0xF3, 0x7B}, START);
    ExpectTransfer(t[2], true, 0x7A, {0x12, 0x34, 0x56, 0x78}, START | STOP);
    EXPECT_EQ(bus.clockRateHz, 100000u);
}

TEST_F(I2CLink, SlotsAndChannelsAreCountedAndBounded)
{
    CI2CAccess access(bus);
    EXPECT_EQ(access.OpenDevice(2, 0x50, true, 1), -1);
    const int32_t first = access.OpenDevice(0, 0x50, true, 1);
    const int32_t second = access.OpenDevice(0, 0x51, true, 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(access.OpenDevice(1, 0x50, true, 1), -1); // both slots in use
    EXPECT_EQ(bus.opens, 1u);
    access.CloseDevice(first);
    EXPECT_EQ(bus.closes, 0u);
    access.SetEepromGeometry(second, 1024, 0, 2);
    uint8_t byte = 0;
    EXPECT_TRUE(access.ReadBytes(second, 1, 0, &byte));
    access.CloseDevice(second);
    EXPECT_EQ(bus.closes, 1u);
    EXPECT_FALSE(access.ReadBytes(second, 1, 0, &byte));
    // A Tsi slave cannot take a 10-bit address.
    const int32_t tenBit = access.OpenDevice(0, 0x12C, false, 2);
    uint32_t value = 0;
    EXPECT_FALSE(access.ReadReg32(tenBit, 0, value));
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{"10-bit addressing is not supported with TsiXXX devices."});
}

// Which writes reach the part: the head up to a page boundary, whole pages of what is left, the tail;
// byte by byte for a part without page writes; nothing past the part's end.
TEST_F(I2CLink, EepromWritesSplitIntoPagesAndStayInsideThePart)
{
    using Writes = std::vector<std::pair<uint32_t, uint32_t>>;
    struct Case
    {
        const char* name;
        bool paged;
        uint32_t offset;
        uint32_t count;
        bool accepted;
        Writes writes;
    };
    const Case cases[] = {
        {"head and tail", true, 60, 8, true, {{60, 4}, {64, 4}}},
        {"head, one page, tail", true, 60, 128, true, {{60, 4}, {64, 64}, {128, 60}}},
        {"aligned pages", true, 128, 128, true, {{128, 64}, {192, 64}}},
        {"inside one page", true, 130, 10, true, {{130, 10}}},
        {"up to the end", true, 16380, 4, true, {{16380, 4}}},
        {"past the end", true, 16380, 8, false, {}},
        {"beyond 64 KiB", true, 0xFFFF, 2, false, {}},
        {"no page writes", false, 10, 3, true, {{10, 1}, {11, 1}, {12, 1}}},
        {"no page writes, past the end", false, 1020, 8, false, {}},
    };
    for (const Case& c : cases)
    {
        CI2CAccess access(bus);
        CSimI2cEeprom& part = c.paged ? *paged : *generic;
        part.writes.clear();
        const int32_t slot = access.OpenDevice(0, c.paged ? 0x50 : 0x51, true, 1);
        access.SetEepromGeometry(slot, static_cast<uint32_t>(part.memory.size()), c.paged ? 64 : 0, 2);
        std::vector<uint8_t> data(c.count);
        std::iota(data.begin(), data.end(), uint8_t{1});
        prompt.Clear();
        EXPECT_EQ(access.WriteEeprom(slot, c.count, c.offset, data.data()), c.accepted) << c.name;
        EXPECT_EQ(part.writes, c.writes) << c.name;
        if (c.accepted)
            EXPECT_TRUE(std::equal(data.begin(), data.end(), part.memory.begin() + c.offset)) << c.name;
        else
            EXPECT_EQ(prompt.Texts().size(), 1u) << c.name;
    }
}

TEST_F(I2CLink, AMismatchIsWrittenAgainAndGivesUpAfterElevenWrites)
{
    CI2CAccess access(bus);
    CI2CEeprom eeprom(access);
    eeprom.SetType(*CI2CEeprom::GetType(8)); // AT24C256: 32768 bytes, 64-byte pages
    ASSERT_EQ(eeprom.Type().partName, "AT24C256");
    auto part = std::make_shared<CSimI2cEeprom>(32768, 64, 2);
    bus.Attach(0, 0x52, part);
    ASSERT_TRUE(eeprom.Open(0, 0x52));
    const uint8_t data[2] = {0x5A, 0xA5};
    part->damagedReads = 1;
    ASSERT_TRUE(eeprom.Write(10, data, 2));
    EXPECT_EQ(part->writes.size(), 2u);
    EXPECT_EQ(clock.TickMs(), 100u); // 50 ms after each write
    part->writes.clear();
    part->damagedReads = 100;
    EXPECT_FALSE(eeprom.Write(10, data, 2));
    EXPECT_EQ(part->writes.size(), 11u);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Read back comparison failed."});
    EXPECT_EQ(CI2CEeprom::GetType(11), nullptr);
}

TEST_F(I2CLink, CRioHalReadsAndWritesTheSwitchOverItsSlave)
{
    CI2CAccess access(bus);
    const CScopedSeam<CI2CLinkAccess> installed(SetI2CLinkAccess, &access);
    SimulatedProbeLink settings;
    CProbeConnection& connection = settings.Connection();
    connection.SetI2CParams(true, 0x2C << 16 | 0 << 8 | 2);
    ASSERT_TRUE(connection.Connect(CONN_I2C, 0));
    CRioHal& hal = *CRioHal::GetInstance();
    hal.SetConnection(&connection);
    CLogFile log(settings.Folder());
    uint32_t words[2] = {};
    ASSERT_EQ(hal.MaintRead(0, HOST, 0, 0, words, 1, 4, 0), 0);
    EXPECT_EQ(words[0], 0x0578000Du);
    const uint32_t tag = 0xC0FFEE;
    ASSERT_EQ(hal.MaintWrite(0, HOST, 0, 0x6C, &tag, 1, 4, 0), 0);
    uint32_t back = 0;
    fabric->MaintRead(0, HOST, 0, 0x6C, &back, 1, 4, 0, false);
    EXPECT_EQ(back, tag);
    const size_t transfers = bus.transfers.size();
    EXPECT_EQ(hal.MaintRead(0, 0x12, 1, 0, words, 1, 4, 0), TW_ERR_I2C_REMOTE);
    EXPECT_EQ(bus.transfers.size(), transfers);
    uint16_t half = 0;
    EXPECT_EQ(hal.MaintRead16(0, HOST, 0, 0, &half, 1, 2, 0), TW_ERR_I2C_UNSUPPORTED);
    EXPECT_EQ(log.Take(), "Maint_read ffffffff 0 0 0 4 # 578000d Succeeded\n"
                          "Maint_write ffffffff 0 0 6c 4 c0ffee # Succeeded\n"
                          "Maint_read 12 0 1 0 4 # Failed -513\n"
                          "Maint_read ffffffff 0 0 0 2 # Failed -510\n");
    hal.SetConnection(nullptr);
    connection.Disconnect();
    EXPECT_EQ(bus.closes, 1u);
}
} // namespace
