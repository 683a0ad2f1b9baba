#include "ConnectDialogKind.h"
#include "ConnectDlgExLogic.h"
#include "FabricParser.h"
#include "I2CAccess.h"
#include "JTAGDefineDevicesDlgLogic.h"
#include "JtagAccess.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "SimFabric.h"
#include "SimI2cBus.h"
#include "SimTsi721Api.h"
#include "SimulatedDirectLinks.h"
#include "SimulatedPod.h"
#include "TempSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
// The connection dialog over the simulated pod (a Tsi578 and a Tsi721 on its chain, channel B as an
// I2C master) and the simulated bridge.
class DirectLinkPages : public ::testing::Test, protected SimulatedDirectLinks
{
protected:
    DirectLinkPages()
    {
        setenv("JORVANE_ADAPTER", "sim", 1);
        CSimDriver::Instance().Reset();
        jtag.SetDeviceNamer([](uint16_t, uint16_t) { return std::string(); });
    }
    void Open() { dialog.Open({}, {}); }

    CConnectDlgExLogic dialog{jtag, i2c, bridge};
};

TEST_F(DirectLinkPages, TheJtagPageListsTheChainAndYieldsTheEntryIndex)
{
    PlugInTsiPod();
    Open();
    const auto& rows = dialog.JTAG().Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::array<std::string, 5>{"USB0", "0", "0578h", "000Dh", "Unknown"}));
    EXPECT_EQ(rows[1][2], "80ABh");
    dialog.SetTab(CONNECT_TAB_JTAG);
    int32_t kind = 0;
    uint32_t parameter = 0;
    EXPECT_FALSE(dialog.Accept(kind, parameter));
    EXPECT_EQ(prompt.BeepCount(), 1);
    dialog.JTAG().Select(1);
    ASSERT_TRUE(dialog.Accept(kind, parameter));
    EXPECT_EQ(kind, CONNECT_JTAG);
    EXPECT_EQ(parameter, 1u);
    EXPECT_TRUE(jtag.IsOpen()); // the link goes on with the adapter the page opened
}

TEST_F(DirectLinkPages, TheJtagPageSaysWhatIsMissing)
{
    Open();
    EXPECT_TRUE(dialog.JTAG().Rows().empty());
    EXPECT_EQ(dialog.JTAG().Message(), CConnectJTAGLogic::kNoPodText);
    CSimDriver::Instance().AddPod("TWK JTAG/I2C Pod", 0x01020300);
    dialog.JTAG().Fill();
    EXPECT_EQ(dialog.JTAG().Message(), "No devices found on JTAG chain.");
}

TEST_F(DirectLinkPages, TheI2CPageChecksTheAddressAgainstItsAddressing)
{
    Open();
    ASSERT_EQ(dialog.I2C().Channels().size(), 1u);
    EXPECT_EQ(dialog.I2C().Channels()[0].second, "0: TWK JTAG/I2C Pod B");
    dialog.SetTab(CONNECT_TAB_I2C);
    struct Case
    {
        const char* address;
        bool tenBit;
        uint16_t deviceClass;
        bool accepted;
        int32_t kind;
        uint32_t parameter;
        const char* refusal;
    };
    const Case cases[] = {
        {"7Fh", false, 2, true, CONNECT_I2C_7BIT, 0x7F0002, nullptr},
        {"80h", false, 1, false, 0, 0, "Address out of range."},
        {"80h", true, 1, true, CONNECT_I2C_10BIT, 0x800001, nullptr},
        {"3FFh", true, 1, true, CONNECT_I2C_10BIT, 0x3FF0001, nullptr},
        {"400h", true, 1, false, 0, 0, "Address out of range."},
        {"4294967296", false, 1, false, 0, 0, "Invalid data entry."},
        {"zz", false, 1, false, 0, 0, "Invalid data entry."},
    };
    for (const Case& c : cases)
    {
        prompt.Clear();
        dialog.I2C().SetAddressText(c.address);
        dialog.I2C().SetTenBit(c.tenBit);
        dialog.I2C().SetDeviceClass(c.deviceClass);
        int32_t kind = 0;
        uint32_t parameter = 0;
        EXPECT_EQ(dialog.Accept(kind, parameter), c.accepted) << c.address;
        EXPECT_EQ(kind, c.kind) << c.address;
        EXPECT_EQ(parameter, c.parameter) << c.address;
        EXPECT_EQ(prompt.Texts(),
                  c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{})
            << c.address;
    }
    // The last accepted address and its addressing come back next time.
    CConnectDlgExLogic again{jtag, i2c, bridge};
    again.Open({}, {});
    EXPECT_EQ(again.I2C().AddressText(), "3FFh");
    EXPECT_TRUE(again.I2C().TenBit());
}

TEST_F(DirectLinkPages, ThePciePageProbesBoardZero)
{
    Open();
    ASSERT_EQ(dialog.PCIE().Boards(), std::vector<std::string>{"Tsi721 RapidIO/PCIe Bridge 0"});
    EXPECT_EQ(dialog.PCIE().Selected(), 0);
    EXPECT_EQ(bridge.Calls(), (std::vector<std::string>{"DeviceOpen 0", "DeviceClose 721"}));
    dialog.SetTab(CONNECT_TAB_PCIE);
    int32_t kind = 0;
    uint32_t parameter = 7;
    ASSERT_TRUE(dialog.Accept(kind, parameter));
    EXPECT_EQ(kind, CONNECT_PCIE);
    EXPECT_EQ(parameter, 0u);

    CSimTsi721Api noBoards{std::make_shared<CSimFabric>(), 0};
    CConnectPCIELogic empty(noBoards);
    empty.Fill();
    EXPECT_EQ(empty.Message(), "No PCIe Tsi721 boards found.");
    EXPECT_FALSE(empty.Accept(kind, parameter));
    noBoards.SetAvailable(false);
    empty.Fill();
    EXPECT_EQ(empty.Message(), noBoards.UnavailableText());
}

// The user's extra devices: the fields are checked in order, the ID loses its version bits, a known
// ID asks before it is rewritten, and only OK stores the list.
TEST_F(DirectLinkPages, UnsupportedDevicesAreEditedAndStoredOnOk)
{
    CJTAGDefineDevicesDlgLogic devices;
    devices.Open();
    struct Case
    {
        const char* name;
        const char* id;
        const char* ir;
        const char* refusal;
    };
    const Case refusals[] = {
        {"", "1234h", "8", "Please enter a name for the device."},
        {"FPGA", "", "8", "Please enter an ID for the device."},
        {"FPGA", "1234h", "", "Please enter an IR length for the device."},
        {"FPGA", "xyz", "8", "Invalid ID value."},
        {"FPGA", "1234h", "9q", "Invalid IR Length."},
    };
    for (const Case& c : refusals)
    {
        prompt.Clear();
        devices.name = c.name;
        devices.jtagId = c.id;
        devices.irLength = c.ir;
        EXPECT_FALSE(devices.Add()) << c.refusal;
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{c.refusal});
    }
    devices.name = "FPGA";
    devices.jtagId = "F0ABC093h";
    devices.irLength = "6";
    ASSERT_TRUE(devices.Add());
    ASSERT_EQ(devices.RowCount(), 1u);
    EXPECT_EQ(devices.Row(0), (std::array<std::string, 3>{"FPGA", "ABC093h", "6"}));
    devices.name = "CPLD";
    devices.jtagId = "10ABC093h"; // the same part in another revision
    prompt.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(devices.Add());
    prompt.QueueAnswer(IDOK);
    ASSERT_TRUE(devices.Add());
    EXPECT_EQ(devices.RowCount(), 1u);
    EXPECT_EQ(devices.Row(0)[0], "CPLD");
    EXPECT_FALSE(devices.Update()); // no row chosen
    devices.ChooseRow(0);
    EXPECT_EQ(devices.jtagId, "ABC093h");
    devices.irLength = "10";
    ASSERT_TRUE(devices.Update());
    EXPECT_EQ(devices.Row(0)[2], "10");
    EXPECT_EQ(ReadRegDword("JtagDeviceList", "NumDevices", 0, HIVE_USER), 0u); // nothing stored before OK
    devices.Ok();
    CJTAGDefineDevicesDlgLogic reopened;
    reopened.Open();
    ASSERT_EQ(reopened.RowCount(), 1u);
    EXPECT_EQ(reopened.Row(0), (std::array<std::string, 3>{"CPLD", "ABC093h", "10"}));
    const int beeps = prompt.BeepCount();
    EXPECT_FALSE(reopened.Delete(-1));
    EXPECT_EQ(prompt.BeepCount(), beeps + 1);
    EXPECT_TRUE(reopened.Delete(0));
    EXPECT_EQ(reopened.RowCount(), 0u);
}
} // namespace
