#include "RS232Comms.h"
#include "RS232CommsMsg.h"
#include "RS232CommsParser.h"
#include "RS232CommsParserListener.h"
#include "RS232NotifyClient.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

class CBytesMsg : public CRS232CommsMsg
{
public:
    explicit CBytesMsg(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    std::unique_ptr<CRS232CommsMsg> Clone() const override { return std::make_unique<CBytesMsg>(m_bytes); }
    std::vector<uint8_t> GetData() override { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Cuts the stream at each '\n' and records the size of every Parse call.
class CLineParser : public CRS232CommsParser
{
public:
    bool Parse(const uint8_t* bytes, size_t count) override
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            calls.push_back(count);
        }
        for (size_t i = 0; i < count; ++i)
        {
            line.push_back(bytes[i]);
            if (bytes[i] == '\n')
            {
                CBytesMsg message(line);
                GetListener()->OnMessage(message);
                line.clear();
            }
        }
        return false;
    }
    void Reset() override { line.clear(); }
    std::vector<size_t> Calls()
    {
        std::lock_guard<std::mutex> hold(lock);
        return calls;
    }

private:
    std::mutex lock;
    std::vector<size_t> calls;
    std::vector<uint8_t> line;
};

class CCountingNotify : public CRS232NotifyClient
{
public:
    void OnMessageQueued() override { ++queued; }
    std::atomic<int> queued{0};
};

// A pseudo-terminal whose slave end the library opens as port 7; the test talks on the master.
class RS232CommsTest : public ::testing::Test
{
protected:
    static constexpr int PORT = 7;

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tarnwick-rs232-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        setenv("TARNWICK_CONFIG_HOME", m_dir.c_str(), 1);
        ResetSettingsStore();
        char name[256];
        ASSERT_EQ(openpty(&m_master, &m_slave, name, nullptr, nullptr), 0);
        termios raw = {};
        tcgetattr(m_slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(m_slave, TCSANOW, &raw);
        m_slaveName = name;
        CRS232Comms::SetPortDevice(PORT, m_slaveName);
    }

    void TearDown() override
    {
        close(m_master);
        close(m_slave);
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        fs::remove_all(m_dir);
    }

    termios SlaveSettings() const
    {
        termios tio = {};
        tcgetattr(m_slave, &tio);
        return tio;
    }

    // Waits (bounded) until the library has queued count messages.
    static bool WaitQueued(const CCountingNotify& notify, int count)
    {
        for (int i = 0; i < 200 && notify.queued < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return notify.queued >= count;
    }

    fs::path m_dir;
    int m_master = -1;
    int m_slave = -1;
    std::string m_slaveName;
};
} // namespace

// A pseudo-terminal keeps speed, stop bits and handshaking but always reports 8 bits without parity,
// so those two are not checked here.
TEST_F(RS232CommsTest, PortIsSetUpFromTheStoredSettings)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, uint32_t>> stored;
        speed_t speed;
        tcflag_t stop;
        tcflag_t rtscts;
        tcflag_t xon;
    };
    const Case cases[] = {
        {"nothing stored: 115200 baud, one stop bit, no handshake", {}, B115200, 0, 0, 0},
        {"9600 7E2 hardware handshake",
         {{"BaudRate", 9600}, {"DataBits", 7}, {"Parity", 2}, {"StopBits", 2}, {"Handshake", 1}},
         B9600,
         CSTOPB,
         CRTSCTS,
         0},
        {"software handshake", {{"Handshake", 2}}, B115200, 0, 0, IXON | IXOFF},
    };
    for (const Case& c : cases)
    {
        for (const auto& [name, value] : c.stored)
            WriteCompanyRegDword("RS232", "Preferences", name, value);
        CLineParser parser;
        CRS232Comms comms(nullptr);
        ASSERT_TRUE(comms.InitComm(&parser, PORT)) << c.name;
        const termios tio = SlaveSettings();
        EXPECT_EQ(cfgetospeed(&tio), c.speed) << c.name;
        EXPECT_EQ(tio.c_cflag & CSTOPB, c.stop) << c.name;
        EXPECT_EQ(tio.c_cflag & CRTSCTS, c.rtscts) << c.name;
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), c.xon) << c.name;
        EXPECT_TRUE(comms.Close());
        for (const auto& [name, value] : c.stored)
            WriteCompanyRegDword("RS232", "Preferences", name, name == std::string("BaudRate") ? 115200 : 0);
        WriteCompanyRegDword("RS232", "Preferences", "DataBits", 8);
    }
}

TEST_F(RS232CommsTest, SettingsThePortRefusesAreShownAndThePortStillOpens)
{
    WriteCompanyRegDword("RS232", "Preferences", "StopBits", 1);
    WriteCompanyRegDword("RS232", "Preferences", "Handshake", 3);
    CScriptedPrompt prompt;
    CLineParser parser;
    CRS232Comms comms(nullptr);
    EXPECT_TRUE(comms.InitComm(&parser, PORT));
    EXPECT_EQ(prompt.Texts(),
              (std::vector<std::string>{
                  "Unable to set up port as follows:  Baud:115200 Bits:8 Parity:0 StopBits:1.  Error was 22",
                  "Unable to configure port handshaking to 3.  Error was 22"}));
}

TEST_F(RS232CommsTest, ABurstIsParsedInReadsOf1024Bytes)
{
    std::vector<uint8_t> burst(3000, 'a');
    ASSERT_EQ(write(m_master, burst.data(), burst.size()), 3000); // waits in the line before the port opens
    CLineParser parser;
    CRS232Comms comms(nullptr);
    ASSERT_TRUE(comms.InitComm(&parser, PORT));
    for (int i = 0; i < 200 && parser.Calls().size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(parser.Calls(), (std::vector<size_t>{1024, 1024, 952}));
}

TEST_F(RS232CommsTest, MessagesAreQueuedInOrderAndWrittenAsRawBytes)
{
    CLineParser parser;
    CCountingNotify notify;
    CRS232Comms comms(&notify);
    std::unique_ptr<CRS232CommsMsg> message;
    EXPECT_FALSE(comms.Read(message));
    ASSERT_TRUE(comms.InitComm(&parser, PORT));
    ASSERT_EQ(write(m_master, "one\ntwo\n", 8), 8);
    ASSERT_TRUE(WaitQueued(notify, 2));
    EXPECT_EQ(notify.queued, 2);
    ASSERT_TRUE(comms.Read(message));
    EXPECT_EQ(message->GetData(), (std::vector<uint8_t>{'o', 'n', 'e', '\n'}));
    ASSERT_TRUE(comms.Read(message));
    EXPECT_EQ(message->GetData(), (std::vector<uint8_t>{'t', 'w', 'o', '\n'}));
    EXPECT_FALSE(comms.Read(message));

    CBytesMsg out({0x00, 0x01, 0xFF, '\n'});
    EXPECT_TRUE(comms.Write(&out));
    uint8_t got[4] = {};
    pollfd p = {m_master, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    ASSERT_EQ(read(m_master, got, sizeof got), 4);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 4), out.GetData());
}

TEST_F(RS232CommsTest, APortThatCannotBeOpenedFailsWithItsReason)
{
    CRS232Comms never(nullptr);
    EXPECT_TRUE(never.Close());
    CRS232Comms::SetPortDevice(PORT + 1, (m_dir / "no-such-tty").string());
    CLineParser parser;
    CRS232Comms comms(nullptr);
    EXPECT_FALSE(comms.InitComm(&parser, PORT + 1));
    std::string text;
    comms.GetLastError(text);
    EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
    EXPECT_EQ(CRS232Comms::PortDevice("COM3"), "/dev/ttyS2");
    EXPECT_EQ(CRS232Comms::PortDevice("/dev/ttyUSB0"), "/dev/ttyUSB0");
}
