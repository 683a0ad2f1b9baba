#pragma once

#include "ConnectionKind.h"
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "PEAddress.h"
#include "PEList.h"
#include "PEPrimitive.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "RouteResolver.h"
#include "ScriptedPrompt.h"
#include "ServerInfoRecord.h"
#include "SettingsStore.h"
#include "SimProbeServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

// A probe host, a switch behind its port 0 (destination ID FFh, hop 0) and an endpoint with ID 5 behind
// switch port 3 (hop 1), the host having ID 1, served by the simulated probe on loopback and reached through
// the real CRioHal.
inline const char* const kRegisterFabric = R"(
pe host device=0x0001 vendor=0x006A host reg.60=0x00010001
pe sw device=0x0374 vendor=0x0038 ports=8 switch
pe ep device=0x0001 vendor=0x006A reg.60=0x00050005
link host:0 sw:0
link sw:3 ep:0
)";

// Routes as a map's routing tables would give them: by PE ID.
class CFixedRoutes : public CRouteResolver
{
public:
    bool Resolve(const CPEPrimitive& pe, PEAddress& address) override
    {
        ++calls;
        auto it = routes.find(pe.GetID());
        if (it == routes.end())
            return false;
        address = it->second;
        return true;
    }
    std::map<int32_t, PEAddress> routes;
    int calls = 0;
};

class SimulatedFabric : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-reg-XXXXXX").string();
        m_dir = mkdtemp(pattern.data()) ? pattern : "";
        setenv("TARNWICK_CONFIG_HOME", m_dir.c_str(), 1);
        ResetSettingsStore();
        m_server = std::make_unique<CSimProbeServer>(ProbeSimConfig{});
        std::string error;
        ASSERT_TRUE(m_server->Start(error)) << error;
        m_connection.SetLinkSettings(m_server->LinkSettings());
        ASSERT_TRUE(m_connection.Connect(CONN_TCP, m_server->Address()));
        Hal().SetConnection(&m_connection);
        // The simulated probe answers every request at once (one nobody answers with its RapidIO error):
        // the bound only matters on a loaded machine, where 400 ms was seen to run out.
        Hal().SetReplyTimeoutMs(3000);
        // What the frame does on connecting: learn what the probe can do.
        ServerInfoRecord info{};
        uint32_t capabilities = 0;
        ASSERT_EQ(Hal().GetServerInfo(info, capabilities), 0);
        auto fabric = std::make_shared<CSimFabric>();
        ASSERT_TRUE(CFabricParser::Parse(kRegisterFabric, *fabric, error)) << error;
        m_target = std::make_shared<CFabricMaintTarget>(fabric);
        m_server->Probe().SetTarget(m_target);
        // The switch routes the endpoint's ID 5 to its port 3 and the host's ID 1 back to port 0.
        m_target->WithFabric(
            [](CSimFabric& f)
            {
                for (auto [id, port] : {std::pair{5u, 3u}, std::pair{1u, 0u}})
                {
                    f.PE(1).Write(0x70, id, 0);
                    f.PE(1).Write(0x74, port, 0);
                }
                return 0;
            });
        for (int i = 0; i < 3; ++i)
            pes[i].SetID(i);
        pes[0].IsProbeHost = true;
        pes[1].DeviceID = 0x0374;
        pes[1].VendorID = 0x0038;
        pes[1].TypeFlags = CPEPrimitive::kSwitch;
        pes[2].DeviceID = 0x0001;
        pes[2].VendorID = 0x006A;
        pes[2].TypeFlags = CPEPrimitive::kProcessor;
        pes[2].ShortDestID = 5;
        routes.routes[0] = PEAddress{0xFFFFFFFF, 0};
        routes.routes[1] = PEAddress{0xFF, 0};
        routes.routes[2] = PEAddress{5, 1};
    }

    void TearDown() override
    {
        Hal().SetConnection(nullptr);
        m_connection.Shutdown();
        m_connection.Disconnect();
        m_server.reset();
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        std::filesystem::remove_all(m_dir);
    }

    static CRioHal& Hal() { return *CRioHal::GetInstance(); }
    CSimProbe& Probe() { return m_server->Probe(); }
    template <typename Fn>
    auto Fabric(Fn fn)
    {
        return m_target->WithFabric(fn);
    }
    // Gives the three PEs the names a window shows and their register symbols, marks the host a bridge and
    // appends copies of them to the list.
    void ListPEs(CPEList& list, const char* const (&names)[3])
    {
        const char* symbols[] = {"br-reg", "sw-reg", "ep-mem"};
        for (int i = 0; i < 3; ++i)
        {
            pes[i].CommonName = names[i];
            pes[i].Symbol = symbols[i];
            if (i == 0)
                pes[i].TypeFlags = CPEPrimitive::kBridge;
            list.Append(std::make_unique<CPEPrimitive>(pes[i]));
        }
    }
    uint32_t DeviceRegister(uint32_t pe, uint32_t offset)
    {
        return Fabric([&](CSimFabric& f) { return f.PE(pe).Read(offset, 0); });
    }

    CScriptedPrompt prompt;
    CFixedRoutes routes;
    CPEPrimitive pes[3];
    bool connected = true;
    bool modified = false;

private:
    std::filesystem::path m_dir;
    std::unique_ptr<CSimProbeServer> m_server;
    CProbeConnection m_connection;
    std::shared_ptr<CFabricMaintTarget> m_target;
};
