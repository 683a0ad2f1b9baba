#include "ComPortList.h"
#include "ConnectDialogKind.h"
#include "ConnectDlgExLogic.h"
#include "RS232Comms.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "TempSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The connection dialog's pages over settings of this test's own, with a saved list of two probes.
class ConnectDialogTest : public ::testing::Test
{
protected:
    ConnectDialogTest()
    {
        WriteRegDword("TargetList", "NumTargets", 2, HIVE_USER);
        WriteRegString("TargetList", "Target0", "10.0.0.7 80ABh 0038h 255 N 65535 0", HIVE_USER);
        WriteRegString("TargetList", "Target1", "10.0.0.9 0574h 000Dh 5 Y 261 1", HIVE_USER);
    }

    void Open(const ConnectPreferences& preferences = {}) { m_dialog.Open(preferences, {1, 3, 7}); }

    CTempSettings m_settings;
    CScriptedPrompt m_prompt;
    CConnectDlgExLogic m_dialog;
};

TEST_F(ConnectDialogTest, EachPageYieldsItsDialogKindAndParameter)
{
    struct Case
    {
        const char* what;
        std::function<void(CConnectDlgExLogic&)> fill;
        int32_t kind;
        uint32_t parameter;
    };
    const Case cases[] = {
        {"Ethernet, a TCP probe", [](CConnectDlgExLogic& d) { d.Ethernet().Choose(0); }, 1, 0x0A000007},
        {"Ethernet, a UDP probe", [](CConnectDlgExLogic& d) { d.Ethernet().Choose(1); }, 2, 0x0A000009},
        {"Internet after a TCP row",
         [](CConnectDlgExLogic& d)
         {
             d.Ethernet().Choose(0);
             d.SetTab(CONNECT_TAB_INTERNET);
             d.Internet().SetAddressText("192.168.1.20");
         },
         3, 0xC0A80114},
        {"Internet after a UDP row",
         [](CConnectDlgExLogic& d)
         {
             d.Ethernet().Choose(1);
             d.SetTab(CONNECT_TAB_INTERNET);
             d.Internet().SetAddressText("127.0.0.1");
         },
         4, 0x7F000001},
        {"RS232, COM7",
         [](CConnectDlgExLogic& d)
         {
             d.SetTab(CONNECT_TAB_RS232);
             d.RS232().SelectPort(2);
         },
         5, 7},
    };
    for (const Case& c : cases)
    {
        CConnectDlgExLogic dialog;
        dialog.Open({}, {1, 3, 7});
        dialog.SetTab(CONNECT_TAB_ETHERNET);
        c.fill(dialog);
        int32_t kind = 0;
        uint32_t parameter = 0;
        ASSERT_TRUE(dialog.Accept(kind, parameter)) << c.what;
        EXPECT_EQ(kind, c.kind) << c.what;
        EXPECT_EQ(parameter, c.parameter) << c.what;
    }
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_F(ConnectDialogTest, APageThatRefusesSaysWhyAndYieldsNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(CConnectDlgExLogic&)> fill;
        const char* message; // empty: a beep
    };
    const Case cases[] = {
        {"Ethernet without a row", [](CConnectDlgExLogic&) {}, ""},
        {"Ethernet, a row that is gone", [](CConnectDlgExLogic& d) { d.Ethernet().Choose(5); }, ""},
        {"Internet, empty", [](CConnectDlgExLogic& d) { d.SetTab(CONNECT_TAB_INTERNET); },
         "Please enter a valid IP address."},
        {"Internet, 300.1.1.1",
         [](CConnectDlgExLogic& d)
         {
             d.SetTab(CONNECT_TAB_INTERNET);
             d.Internet().SetAddressText("300.1.1.1");
         },
         "Please enter a valid IP address."},
        {"Internet, a name",
         [](CConnectDlgExLogic& d)
         {
             d.SetTab(CONNECT_TAB_INTERNET);
             d.Internet().SetAddressText("probe.local");
         },
         "Please enter a valid IP address."},
        {"RS232 without a port", [](CConnectDlgExLogic& d) { d.SetTab(CONNECT_TAB_RS232); },
         "Please select a valid COM Port."},
        {"RS232 without a baud rate",
         [](CConnectDlgExLogic& d)
         {
             d.SetTab(CONNECT_TAB_RS232);
             d.RS232().SelectPort(0);
             d.RS232().SelectBaud(-1);
         },
         "Please select a valid BAUD Rate."},
        {"RS232 without flow control",
         [](CConnectDlgExLogic& d)
         {
             d.SetTab(CONNECT_TAB_RS232);
             d.RS232().SelectPort(0);
             d.RS232().SelectFlow(3);
         },
         "Please select a valid flow control setting."},
    };
    for (const Case& c : cases)
    {
        m_prompt.Clear();
        CConnectDlgExLogic dialog;
        dialog.Open({.defaultIpAddress = 0, .rs232ComPort = 2}, {1, 3, 7}); // COM2 is not there
        dialog.SetTab(CONNECT_TAB_ETHERNET);
        c.fill(dialog);
        int32_t kind = -1;
        uint32_t parameter = 99;
        EXPECT_FALSE(dialog.Accept(kind, parameter)) << c.what;
        EXPECT_EQ(kind, -1) << c.what;
        EXPECT_EQ(parameter, 99u) << c.what;
        if (*c.message)
            EXPECT_EQ(m_prompt.Texts(), std::vector<std::string>{c.message}) << c.what;
        else
            EXPECT_EQ(m_prompt.BeepCount(), 1) << c.what;
    }
}

TEST_F(ConnectDialogTest, TheLastTabIsShownFirstAndStoredWhenTheDialogEnds)
{
    struct Case
    {
        uint32_t stored;
        int32_t shown;
    };
    // A tab past the last page opens the first.
    for (const Case& c :
         {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{5, 5}, Case{6, 0}, Case{0xFFFFFFFF, 0}})
    {
        WriteRegDword("Preferences", "LastConnTab", c.stored, HIVE_USER);
        CConnectDlgExLogic dialog;
        dialog.Open({}, {});
        EXPECT_EQ(dialog.Tab(), c.shown) << c.stored;
    }
    Open();
    m_dialog.SetTab(CONNECT_TAB_RS232);
    m_dialog.Close();
    EXPECT_EQ(ReadRegDword("Preferences", "LastConnTab", 9, HIVE_USER), 2u);
}

TEST_F(ConnectDialogTest, TheInternetPageShowsAndRemembersTheAddress)
{
    Open({.defaultIpAddress = 0xC0A80114, .rs232ComPort = 1});
    EXPECT_EQ(m_dialog.Internet().AddressText(), "192.168.1.20");
    m_dialog.SetTab(CONNECT_TAB_INTERNET);
    m_dialog.Internet().SetAddressText("10.1.2.3");
    int32_t kind = 0;
    uint32_t parameter = 0;
    ASSERT_TRUE(m_dialog.Accept(kind, parameter));
    EXPECT_EQ(m_dialog.Preferences().defaultIpAddress, 0x0A010203u);

    CConnectDlgExLogic fresh;
    fresh.Open({}, {});
    EXPECT_EQ(fresh.Internet().AddressText(), "");
}

TEST_F(ConnectDialogTest, TheSerialPagePreselectsAndStoresItsSettings)
{
    WriteCompanyRegDword("RS232", "Preferences", "BaudRate", 9600);
    WriteCompanyRegDword("RS232", "Preferences", "Handshake", 1);
    Open({.defaultIpAddress = 0, .rs232ComPort = 3});
    CConnectRS232Logic& page = m_dialog.RS232();
    EXPECT_EQ(page.PortIndex(), 1);
    EXPECT_EQ(CConnectRS232Logic::kBaudRates[static_cast<size_t>(page.BaudIndex())], 9600u);
    EXPECT_EQ(page.FlowIndex(), 1);
    page.SelectPort(2);
    page.SelectBaud(12);
    page.SelectFlow(2);
    m_dialog.SetTab(CONNECT_TAB_RS232);
    int32_t kind = 0;
    uint32_t parameter = 0;
    ASSERT_TRUE(m_dialog.Accept(kind, parameter));
    EXPECT_EQ(ReadCompanyRegDword("RS232", "Preferences", "BaudRate", 0), 115200u);
    EXPECT_EQ(ReadCompanyRegDword("RS232", "Preferences", "Handshake", 0), 2u);
    EXPECT_EQ(m_dialog.Preferences().rs232ComPort, 7);

    // Stored values that are not in the lists select nothing.
    WriteCompanyRegDword("RS232", "Preferences", "BaudRate", 12345);
    WriteCompanyRegDword("RS232", "Preferences", "Handshake", 3);
    Open();
    EXPECT_EQ(m_dialog.RS232().BaudIndex(), -1);
    EXPECT_EQ(m_dialog.RS232().FlowIndex(), -1);
}

TEST_F(ConnectDialogTest, DeletingATargetChangesTheSavedList)
{
    Open();
    EXPECT_FALSE(m_dialog.Ethernet().DeleteChosen());
    EXPECT_EQ(m_prompt.BeepCount(), 1);
    m_dialog.Ethernet().Choose(0);
    EXPECT_TRUE(m_dialog.Ethernet().DeleteChosen());
    EXPECT_FALSE(m_dialog.Ethernet().Chosen());
    m_dialog.Close();
    EXPECT_EQ(ReadRegDword("TargetList", "NumTargets", 0, HIVE_USER), 1u);
    std::string text;
    ReadRegString("TargetList", "Target0", "", text, HIVE_USER);
    EXPECT_EQ(text, "10.0.0.9 0574h 000Dh 5 Y 261 1");
}

TEST(ComPortList, APortIsListedWhenItsDeviceIsThereEvenWhileAnotherProgramHoldsIt)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string device = ptsname(master);
    const int holder = open(device.c_str(), O_RDWR | O_NOCTTY); // another program has the line open
    ASSERT_GE(holder, 0);
    CRS232Comms::SetPortDevice(200, device);
    CRS232Comms::SetPortDevice(201, "/nonexistent/tty");
    const std::vector<int32_t> ports = CComPortList::ExistingPorts();
    EXPECT_NE(std::find(ports.begin(), ports.end(), 200), ports.end());
    EXPECT_EQ(std::find(ports.begin(), ports.end(), 201), ports.end());
    close(holder);
    close(master);
    CRS232Comms::SetPortDevice(200, "/nonexistent/tty");

    std::vector<std::string> asked;
    const auto all = CComPortList::ExistingPorts(
        [&](const std::string& path)
        {
            asked.push_back(path);
            return path == "/dev/ttyS0";
        });
    EXPECT_EQ(all, std::vector<int32_t>{1});
    EXPECT_EQ(asked.size(), 255u);
    EXPECT_EQ(CComPortList::PortName(12), "COM12");
}
} // namespace
