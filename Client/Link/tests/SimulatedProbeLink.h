#pragma once

#include "ConnectionKind.h"
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "ProbeConnection.h"
#include "RS232Comms.h"
#include "RioHal.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "SimProbeSerial.h"
#include "SimProbeServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

enum class ProbeLink
{
    Tcp,
    Udp,
    Serial,
};

inline std::string ProbeLinkName(const ::testing::TestParamInfo<ProbeLink>& info)
{
    return info.param == ProbeLink::Tcp ? "Tcp" : info.param == ProbeLink::Udp ? "Udp" : "Serial";
}

// The target-access object connected to a simulated probe over TCP, UDP or a pseudo-terminal, with
// settings of its own and every message box recorded.
class SimulatedProbeLink
{
public:
    static constexpr int32_t SERIAL_PORT = 9;

    SimulatedProbeLink()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-hal-XXXXXX").string();
        m_dir = mkdtemp(pattern.data()) ? pattern : "";
        setenv("TARNWICK_CONFIG_HOME", m_dir.c_str(), 1);
        ResetSettingsStore();
    }

    ~SimulatedProbeLink()
    {
        Hal().SetConnection(nullptr);
        m_connection.Shutdown();
        m_connection.Disconnect();
        m_server.reset();
        m_serial.reset();
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        std::filesystem::remove_all(m_dir);
    }

    // Starts the probe and connects to it; the reply time-out is short so that late replies are quick.
    ::testing::AssertionResult Start(ProbeLink link, const ProbeSimConfig& config = {})
    {
        std::string error;
        m_link = link;
        if (link == ProbeLink::Serial)
        {
            m_serial = std::make_unique<CSimProbeSerial>(config);
            if (!m_serial->Start(error))
                return ::testing::AssertionFailure() << error;
            CRS232Comms::SetPortDevice(SERIAL_PORT, m_serial->DevicePath());
            m_connection.SetSerialParams(SERIAL_PORT);
            if (!m_connection.Connect(CONN_RS232, 0))
                return ::testing::AssertionFailure() << "serial connect failed";
        }
        else
        {
            m_server = std::make_unique<CSimProbeServer>(config);
            if (!m_server->Start(error))
                return ::testing::AssertionFailure() << error;
            m_connection.SetLinkSettings(m_server->LinkSettings());
            if (!m_connection.Connect(link == ProbeLink::Tcp ? CONN_TCP : CONN_UDP, m_server->Address()))
                return ::testing::AssertionFailure() << "connect failed";
        }
        Hal().SetConnection(&m_connection);
        Hal().SetReplyTimeoutMs(ReplyTimeoutMs());
        return ::testing::AssertionSuccess();
    }

    // Starts the probe over TCP, with time for slow replies, and serves a fabric behind it.
    ::testing::AssertionResult StartWithFabric(const char* description,
                                               std::shared_ptr<CFabricMaintTarget>& target)
    {
        ::testing::AssertionResult started = Start(ProbeLink::Tcp);
        if (!started)
            return started;
        AllowSlowReplies();
        return ServeFabric(description, target);
    }

    // Serves the fabric a description gives (the fabric parser's text) behind the probe, in place of the
    // one it served.
    ::testing::AssertionResult ServeFabric(const char* description,
                                           std::shared_ptr<CFabricMaintTarget>& target)
    {
        auto fabric = std::make_shared<CSimFabric>();
        std::string error;
        if (!CFabricParser::Parse(description, *fabric, error))
            return ::testing::AssertionFailure() << error;
        target = std::make_shared<CFabricMaintTarget>(fabric);
        Probe().SetTarget(target);
        return ::testing::AssertionSuccess();
    }

    // Opens the link again after it was closed, to the same probe.
    bool Reconnect()
    {
        if (m_link == ProbeLink::Serial)
            return m_connection.Connect(CONN_RS232, 0);
        return m_connection.Connect(m_link == ProbeLink::Tcp ? CONN_TCP : CONN_UDP, m_server->Address());
    }

    // The serial library reads in bursts 50 ms apart and the client polls every 50 ms.
    uint32_t ReplyTimeoutMs() const { return m_link == ProbeLink::Serial ? 600 : 400; }
    static CRioHal& Hal() { return *CRioHal::GetInstance(); }
    // For tests that time nothing out: the simulated probe answers every request at once, so a long
    // bound only decides how long a loaded machine may take (the short one was seen to run out).
    static void AllowSlowReplies() { Hal().SetReplyTimeoutMs(3000); }
    CSimProbe& Probe() { return m_serial ? m_serial->Probe() : m_server->Probe(); }
    CProbeConnection& Connection() { return m_connection; }
    CScriptedPrompt& Prompt() { return m_prompt; }
    const std::filesystem::path& Folder() const { return m_dir; }

private:
    std::filesystem::path m_dir;
    CScriptedPrompt m_prompt;
    ProbeLink m_link = ProbeLink::Tcp;
    std::unique_ptr<CSimProbeServer> m_server;
    std::unique_ptr<CSimProbeSerial> m_serial;
    CProbeConnection m_connection;
};
