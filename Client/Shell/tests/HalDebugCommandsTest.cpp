#include "HalDebugCommands.h"
#include "RioHal.h"
#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"
#include "SimHostRegisters.h"
#include "SimProbeServer.h"

#include <gtest/gtest.h>

namespace
{
// The HAL Debug commands against a simulated probe over TCP.
class HalDebug : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_server.Start(error)) << error;
        ASSERT_TRUE(m_server.ConnectClient(m_connection, CONN_TCP));
        CRioHal::GetInstance()->SetConnection(&m_connection);
    }
    void TearDown() override
    {
        CRioHal::GetInstance()->SetConnection(nullptr);
        m_connection.Disconnect();
    }
    CSimHostRegisters& Host() { return m_server.Probe().HostRegisters(); }

    TempSettings m_settings;
    CScriptedPrompt m_prompt;
    CSimProbeServer m_server{ProbeSimConfig()};
    CProbeConnection m_connection;
    CHalDebugCommands m_commands{*CRioHal::GetInstance()};
};
} // namespace

TEST_F(HalDebug, LocalThenReadReadsTheHostsOwnRegister)
{
    Host().SetRegister(0x60, 0x00AB00CD);
    CHalDebugCommands::SetLocal(m_commands.read);
    m_commands.read.offset = "60h";
    ASSERT_TRUE(m_commands.SendConfigurationRead());
    EXPECT_EQ(m_commands.read.retVal, 0);
    EXPECT_EQ(m_commands.read.data, "0x00ab00cd");
    EXPECT_TRUE(m_prompt.Texts().empty());

    CHalDebugCommands::SetLocal(m_commands.write);
    m_commands.write.offset = "68h";
    m_commands.write.data = "1234_5678h";
    ASSERT_TRUE(m_commands.SendConfigurationWrite());
    EXPECT_EQ(m_commands.write.retVal, 0);
    EXPECT_EQ(Host().GetRegister(0x68), 0x12345678u);

    Host().SetRegister(0x10, 0x10000000); // a switch of four ports
    Host().SetRegister(0x14, 0x00000400);
    m_commands.SendGetNumLocalPorts();
    EXPECT_EQ(m_commands.numPortsRetVal, 0);
    EXPECT_EQ(m_commands.numPorts, 4u);
}

TEST_F(HalDebug, AFieldThatDoesNotReadSendsNothing)
{
    const struct
    {
        bool write;
        const char* localPort;
        const char* offset;
        const char* data;
        std::vector<std::string> messages;
    } cases[] = {
        {false, "0", "", "", {"Missing offset value"}},
        {false, "0", "  ", "", {"Missing offset value"}},
        {false, "0", "xyz", "", {"Invalid data entry.", "Invalid format for CR Offset"}},
        {false, "256", "60h", "", {"Please enter an integer between 0 and 255."}},
        {true, "0", "", "1", {"Missing offset value"}},
        {true, "0", "1G", "1", {"Invalid data entry.", "Invalid format for CW Offset"}},
        {true, "0", "60h", "", {"Missing write data value"}},
        {true, "0", "60h", "12q", {"Invalid data entry.", "Invalid format for CW Data"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.offset) + "/" + c.data);
        m_prompt.Clear();
        CHalDebugCommands::Access& access = c.write ? m_commands.write : m_commands.read;
        CHalDebugCommands::SetLocal(access);
        access.localPort = c.localPort;
        access.offset = c.offset;
        access.data = c.data;
        EXPECT_FALSE(c.write ? m_commands.SendConfigurationWrite() : m_commands.SendConfigurationRead());
        EXPECT_EQ(m_prompt.Texts(), c.messages);
    }
    EXPECT_TRUE(m_server.Probe().RequestTypes().empty());
}
