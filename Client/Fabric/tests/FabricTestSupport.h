#pragma once

#include "../../Link/tests/ServedFabric.h"
#include "ConnectionKind.h"
#include "DiscoveryEngine.h"
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "FabricSample.h"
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
#include <memory>
#include <string>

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
        m_served.Stop();
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        std::filesystem::remove_all(m_dir);
    }

    void Serve(const std::string& text) { ASSERT_TRUE(m_served.Serve(text)); }
    // Discovers the served fabric into model as the windows find it (enumerated, without locks, the host
    // connected); the walk's messages are cleared.
    void DiscoverServed(CNetworkModel& model)
    {
        CDiscovery engine{Hal()};
        DiscoveryOptions options;
        options.Enumerate = true;
        options.NoLocks = true;
        ASSERT_EQ(engine.StandardDiscovery(true, options, model, nullptr), 0) << prompt.LastText();
        model.ActivePEs.GetAt(0)->IsConnected = true;
        prompt.Clear();
    }

    template <typename Fn>
    auto Fabric(Fn fn)
    {
        return m_served.Target()->WithFabric(fn);
    }
    static CRioHal& Hal() { return *CRioHal::GetInstance(); }
    ProbeLinkSettings LinkSettings() const { return m_served.LinkSettings(); }
    std::string File(const std::string& name) const { return (m_dir / name).string(); }

    CScriptedPrompt prompt;
    CManualClock clock;

private:
    std::filesystem::path m_dir;
    CServedFabric m_served;
};
