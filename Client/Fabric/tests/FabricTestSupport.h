#pragma once

#include "ConnectionKind.h"
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "ManualClock.h"
#include "NetworkModel.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "SimProbeServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

inline std::string ReadSample(const std::string& name)
{
    std::ifstream file(std::string(TARNWICK_FABRIC_SAMPLES) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Settings of the test's own, a simulated probe on loopback serving a fabric, the target-access object
// connected to it over TCP, every message box recorded and the lock retries on a manual clock.
class FabricFixture : public ::testing::Test
{
protected:
    FabricFixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-fabric-XXXXXX").string();
        m_dir = mkdtemp(pattern.data()) ? pattern : "";
        setenv("TARNWICK_CONFIG_HOME", m_dir.c_str(), 1);
        ResetSettingsStore();
    }
    ~FabricFixture() override
    {
        Hal().SetConnection(nullptr);
        m_connection.Disconnect();
        m_server.reset();
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        std::filesystem::remove_all(m_dir);
    }

    void Serve(const std::string& text)
    {
        Hal().SetConnection(nullptr);
        m_connection.Disconnect();
        m_server.reset();
        m_fabric = std::make_shared<CSimFabric>();
        std::string error;
        ASSERT_TRUE(CFabricParser::Parse(text, *m_fabric, error)) << error;
        m_server = std::make_unique<CSimProbeServer>(ProbeSimConfig{});
        ASSERT_TRUE(m_server->Start(error)) << error;
        m_target = std::make_shared<CFabricMaintTarget>(m_fabric);
        m_server->Probe().SetTarget(m_target);
        m_connection.SetLinkSettings(m_server->LinkSettings());
        ASSERT_TRUE(m_connection.Connect(CONN_TCP, m_server->Address()));
        Hal().SetConnection(&m_connection);
        // The simulated probe answers every request at once (one nobody answers with its RapidIO error):
        // the bound only matters on a loaded machine, where 400 ms was seen to run out.
        Hal().SetReplyTimeoutMs(3000);
    }

    template <typename Fn>
    auto Fabric(Fn fn)
    {
        return m_target->WithFabric(fn);
    }
    static CRioHal& Hal() { return *CRioHal::GetInstance(); }
    ProbeLinkSettings LinkSettings() const { return m_server->LinkSettings(); }
    std::string File(const std::string& name) const { return (m_dir / name).string(); }

    CScriptedPrompt prompt;
    CManualClock clock;

private:
    std::filesystem::path m_dir;
    std::shared_ptr<CSimFabric> m_fabric;
    std::shared_ptr<CFabricMaintTarget> m_target;
    std::unique_ptr<CSimProbeServer> m_server;
    CProbeConnection m_connection;
};
