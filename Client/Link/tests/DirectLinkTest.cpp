#include "I2CLinkAccess.h"
#include "JtagLinkAccess.h"
#include "PcieLinkAccess.h"
#include "ProbeConnection.h"
#include "RS232CommsPort.h"
#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(DirectLinks, WithoutTheirLibrariesOpeningFailsWithAMessage)
{
    struct Case
    {
        int32_t kind;
        std::string text;
    };
    const Case cases[] = {
        {CONN_RS232, "Failed to Initalize RS232 Comms: the serial library is not available."},
        {CONN_JTAG, "Unable to open the JTAG link: JTAG access is not available."},
        {CONN_I2C, "Unable to open the I2C link: I2C access is not available."},
        {CONN_PCIE, "Unable to open the PCIe link: the Tsi721 driver library is not available."},
    };
    // Without the serial library too, which is otherwise always part of the program.
    const RS232CommsFactory serialLibrary = SetRS232CommsFactory({});
    for (const Case& c : cases)
    {
        CScriptedPrompt prompt;
        CProbeConnection connection;
        connection.SetI2CParams(true, 0x50 << 16 | 1);
        EXPECT_FALSE(connection.Connect(c.kind, 0)) << c.kind;
        EXPECT_FALSE(connection.IsConnected()) << c.kind;
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{c.text}) << c.kind;
    }
    SetRS232CommsFactory(serialLibrary);
}

class CFakeDirectAccess : public CJtagLinkAccess, public CI2CLinkAccess, public CPcieLinkAccess
{
public:
    CFakeDirectAccess()
    {
        SetJtagLinkAccess(this);
        SetI2CLinkAccess(this);
        SetPcieLinkAccess(this);
    }
    ~CFakeDirectAccess() override
    {
        SetJtagLinkAccess(nullptr);
        SetI2CLinkAccess(nullptr);
        SetPcieLinkAccess(nullptr);
    }

    void Close() override { calls.push_back("jtag close"); }
    int32_t OpenDevice(uint16_t channel, uint16_t address, bool sevenBit, uint16_t deviceClass) override
    {
        calls.push_back("i2c open " + std::to_string(channel) + " " + std::to_string(address) + " " +
                        std::to_string(sevenBit) + " " + std::to_string(deviceClass));
        return 1;
    }
    void CloseDevice(int32_t slot) override { calls.push_back("i2c close " + std::to_string(slot)); }
    bool IsAvailable() override { return true; }
    bool DeviceOpen(uint32_t& handle, uint16_t board) override
    {
        handle = 0x721;
        calls.push_back("pcie open " + std::to_string(board));
        return true;
    }
    bool DeviceClose(uint32_t handle) override
    {
        calls.push_back("pcie close " + std::to_string(handle));
        return true;
    }

    std::vector<std::string> calls;
};

TEST(DirectLinks, OpenAndCloseThroughTheirAccessObjects)
{
    struct Case
    {
        int32_t kind;
        bool sevenBit;
        uint32_t i2cParams;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {CONN_JTAG, true, 0, {"jtag close"}},
        // The address is cut to 7 or 10 bits by the addressing mode.
        {CONN_I2C, true, 0x7A5u << 16 | 1 << 8 | 2, {"i2c open 1 37 1 2", "i2c close 1"}},
        {CONN_I2C, false, 0x7A5u << 16 | 0 << 8 | 1, {"i2c open 0 933 0 1", "i2c close 1"}},
        {CONN_PCIE, true, 0, {"pcie open 2", "pcie close 1825"}},
    };
    for (const Case& c : cases)
    {
        CScriptedPrompt prompt;
        CFakeDirectAccess access;
        CProbeConnection connection;
        connection.SetJtagDevice(4);
        connection.SetI2CParams(c.sevenBit, c.i2cParams);
        connection.SetPcieBoard(2);
        ASSERT_TRUE(connection.Connect(c.kind, 0)) << c.kind;
        EXPECT_TRUE(connection.IsConnected());
        const uint8_t byte = 0;
        EXPECT_FALSE(connection.Send(&byte, 1)) << c.kind; // direct links carry no frames
        EXPECT_TRUE(connection.Shutdown());
        EXPECT_TRUE(connection.Disconnect());
        EXPECT_FALSE(connection.IsConnected()) << c.kind;
        EXPECT_EQ(connection.GetJtagDevice(), c.kind == CONN_JTAG ? -1 : 4);
        EXPECT_EQ(access.calls, c.calls) << c.kind;
        EXPECT_TRUE(prompt.Texts().empty());
    }
}

TEST(DirectLinks, AnI2CDeviceClassOtherThanOneOrTwoFails)
{
    CScriptedPrompt prompt;
    CFakeDirectAccess access;
    CProbeConnection connection;
    connection.SetI2CParams(true, 0x50 << 16 | 3);
    EXPECT_FALSE(connection.Connect(CONN_I2C, 0));
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_TRUE(access.calls.empty());
}
} // namespace
