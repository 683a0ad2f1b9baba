#include "I2CAccess.h"
#include "I2CLinkAccess.h"
#include "JtagLinkAccess.h"
#include "MportTsi721Api.h"
#include "ProbeConnection.h"
#include "RS232CommsPort.h"
#include "ScopedSeam.h"
#include "ScriptedPrompt.h"
#include "SimI2cBus.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// A kernel without the RapidIO mport class: no bridge can be reached.
class CNoKernelMport : public CMportTsi721Api
{
public:
    CNoKernelMport() : CMportTsi721Api("/nonexistent/rio_mport", "/nonexistent/class/rio_mport") {}
};

TEST(DirectLinks, WithoutAdapterOrDriverOpeningFailsWithAMessage)
{
    struct Case
    {
        int32_t kind;
        std::string text;
    };
    const Case cases[] = {
        {CONN_RS232, "Failed to Initalize RS232 Comms: the serial library is not available."},
        {CONN_JTAG, "Unable to open the JTAG link: the JTAG adapter is not open."},
        {CONN_I2C, "Unable to open the I2C link: no I2C adapter channel 0 could be opened."},
        {CONN_PCIE, std::string("Unable to open the PCIe link: ") + CNoKernelMport().UnavailableText()},
    };
    // Without the serial library too, which is otherwise always part of the program.
    const RS232CommsFactory serialLibrary = SetRS232CommsFactory({});
    CSimI2cBus noPods;
    CI2CAccess i2c(noPods);
    const CScopedSeam<CI2CLinkAccess> i2cInstalled(SetI2CLinkAccess, &i2c);
    CNoKernelMport kernel;
    const CScopedSeam<CTsi721Api> pcieInstalled(CTsi721Api::SetInstance, &kernel);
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

// The real kernel binding on a machine without a bridge: the device path is opened and the failure
// says which path and why.
TEST(DirectLinks, TheMportDeviceThatIsAbsentFailsClearly)
{
    struct stat info
    {
    };
    if (stat("/dev/rio_mport0", &info) == 0)
        GTEST_SKIP() << "this machine has a RapidIO mport device";
    CMportTsi721Api kernel;
    uint32_t handle = 77;
    EXPECT_FALSE(kernel.DeviceOpen(handle, 0));
    EXPECT_EQ(handle, 77u);
    EXPECT_EQ(kernel.OpenErrorText(), "Unable to open /dev/rio_mport0: No such file or directory");
    // The entry points without a kernel equivalent say so.
    uint32_t count = 4;
    uint8_t buffer[4] = {};
    EXPECT_EQ(kernel.SrioMsgSend(handle, 0, 1, buffer, count), CTsi721Api::kNotAvailable);
    EXPECT_STREQ(CTsi721Api::ResultText(CTsi721Api::kNotAvailable), "not available on this system");
}

class CFakeDirectAccess : public CJtagLinkAccess, public CI2CLinkAccess, public CTsi721Api
{
public:
    CFakeDirectAccess()
    {
        SetJtagLinkAccess(this);
        SetI2CLinkAccess(this);
        SetInstance(this);
    }
    ~CFakeDirectAccess() override
    {
        SetJtagLinkAccess(nullptr);
        SetI2CLinkAccess(nullptr);
        SetInstance(nullptr);
    }

    void Close() override { calls.push_back("jtag close"); }
    bool IsOpen() const override { return true; }
    int32_t DeviceCount() const override { return 5; }
    bool Read(int32_t, uint32_t, uint32_t&) override { return false; }
    bool Write(int32_t, uint32_t, uint32_t) override { return false; }
    int32_t OpenDevice(uint16_t channel, uint16_t address, bool sevenBit, uint16_t deviceClass) override
    {
        calls.push_back("i2c open " + std::to_string(channel) + " " + std::to_string(address) + " " +
                        std::to_string(sevenBit) + " " + std::to_string(deviceClass));
        return 1;
    }
    void CloseDevice(int32_t slot) override { calls.push_back("i2c close " + std::to_string(slot)); }
    bool ReadReg32(int32_t, uint32_t, uint32_t&) override { return false; }
    bool WriteReg32(int32_t, uint32_t, uint32_t) override { return false; }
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

TEST(DirectLinks, AJtagDevicePastTheTableOrABadI2CClassFails)
{
    CScriptedPrompt prompt;
    CFakeDirectAccess access;
    CProbeConnection jtag;
    jtag.SetJtagDevice(5);
    EXPECT_FALSE(jtag.Connect(CONN_JTAG, 0));
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{
                                  "Unable to open the JTAG link: there is no device 5 on the JTAG chain."});
    CProbeConnection i2c;
    i2c.SetI2CParams(true, 0x50 << 16 | 3);
    EXPECT_FALSE(i2c.Connect(CONN_I2C, 0));
    EXPECT_FALSE(i2c.IsConnected());
    EXPECT_TRUE(access.calls.empty());
}
} // namespace
