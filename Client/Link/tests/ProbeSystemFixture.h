#pragma once

#include "ConnectionKind.h"
#include "DrawPE.h"
#include "FabricMaintTarget.h"
#include "FabricPacketNetwork.h"
#include "FabricParser.h"
#include "MapView.h"
#include "NetworkModel.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "ScriptedPrompt.h"
#include "ServerInfoRecord.h"
#include "SimPacketRouter.h"
#include "SimProbeServer.h"
#include "TempSettings.h"
#include "Tsi57xRegisters.h"
#include "UpLink.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

// The sample probe system served by a simulated probe over TCP, and its map built by hand with the same
// routes in the model and in the switches: PE 0 the probe processor (ID 1, the connected host), PE 1 the
// probe switch, PE 2 the system switch, PE 3 the source (ID 5), PE 4 the target (ID 6).
class ProbeSystemFixture : public ::testing::Test
{
    // First, so that everything after it reads and writes the test's own settings.
    CTempSettings m_settings;

public:
    enum : uint32_t
    {
        kProcessor = 0,
        kProbeSwitch = 1,
        kSystemSwitch = 2,
        kSource = 3,
        kTarget = 4
    };
    static constexpr uint16_t kHostID = 1, kSourceID = 5, kTargetID = 6;
    struct RouteEntry
    {
        uint32_t pe;
        uint8_t table; // the input port
        uint16_t id;
        uint8_t port;
    };

protected:
    ~ProbeSystemFixture() override
    {
        Hal().SetConnection(nullptr);
        m_connection.Disconnect();
        m_server.reset();
    }

    void SetUp() override
    {
        std::ifstream file(std::string(TARNWICK_FABRIC_SAMPLES) + "/probe-capture.fab");
        std::stringstream text;
        text << file.rdbuf();
        auto fabric = std::make_shared<CSimFabric>();
        std::string error;
        ASSERT_TRUE(CFabricParser::Parse(text.str(), *fabric, error)) << error;
        m_server = std::make_unique<CSimProbeServer>(ProbeSimConfig{});
        ASSERT_TRUE(m_server->Start(error)) << error;
        m_target = std::make_shared<CFabricMaintTarget>(fabric);
        CFabricPacketNetwork::Attach(m_server->Probe(), m_target);
        m_connection.SetLinkSettings(m_server->LinkSettings());
        ASSERT_TRUE(m_connection.Connect(CONN_TCP, m_server->Address()));
        Hal().SetConnection(&m_connection);
        Hal().SetReplyTimeoutMs(3000);
        ServerInfoRecord info;
        uint32_t mask = 0;
        ASSERT_EQ(Hal().GetServerInfo(info, mask), 0);
        BuildMap();
        Routes({{kProbeSwitch, 2, kSourceID, 4},
                {kProbeSwitch, 2, kTargetID, 4},
                {kProbeSwitch, 4, kHostID, 2},
                {kProbeSwitch, 6, kHostID, 2},
                {kSystemSwitch, 0, kSourceID, 1},
                {kSystemSwitch, 0, kTargetID, 2},
                {kSystemSwitch, 1, kTargetID, 2},
                {kSystemSwitch, 2, kSourceID, 1},
                {kSystemSwitch, 0, kHostID, 0},
                {kSystemSwitch, 1, kHostID, 0},
                {kSystemSwitch, 2, kHostID, 0},
                {kSystemSwitch, 3, kHostID, 0}});
        connected = true;
    }

    template <typename Fn>
    auto Fabric(Fn fn)
    {
        return m_target->WithFabric(fn);
    }
    // Routes in the model's tables and in the switches' (both switches route by input port).
    void Routes(const std::vector<RouteEntry>& routes)
    {
        for (const RouteEntry& r : routes)
        {
            model.ActivePEs.GetAt(int(r.pe))->GetOrCreateRoutingTable(r.table)->SetRoute(r.id, r.port, 3, 0,
                                                                                         false);
            Fabric(
                [&](CSimFabric& f)
                {
                    f.PE(r.pe).Write(Tsi57xReg::RouteSelect(r.table), r.id, r.table);
                    f.PE(r.pe).Write(Tsi57xReg::RoutePort(r.table), r.port, r.table);
                });
        }
    }
    // The port a switch sends the ID to from the input port, -1 for none.
    int32_t SwitchRoute(uint32_t pe, uint8_t table, uint16_t id)
    {
        return Fabric([&](CSimFabric& f) { return f.PE(pe).RoutePort(id, false, table); });
    }

    // The map node of a PE.
    CDrawNode& Node(uint32_t pe) { return *model.CurrentNodes().FindByPrimitive(int32_t(pe)); }

    // The PEs that take in one packet from the source endpoint to the ID, by fabric index.
    std::vector<uint32_t> SendFromSource(uint16_t id)
    {
        CFabricPacketNetwork network(m_target, m_server->Probe().Memory());
        return network.Deliver(kSourceID, id, GetDefaultDestIDSize() == 16);
    }

    static CRioHal& Hal() { return *CRioHal::GetInstance(); }
    CSimProbe& Probe() { return m_server->Probe(); }
    std::shared_ptr<CFabricMaintTarget> Target() const { return m_target; }

    CScriptedPrompt prompt;
    CNetworkModel model;
    bool connected = false;

private:
    CPEPrimitive& AddPE(uint16_t vendor, uint16_t device, bool isSwitch, int ports, int32_t destId)
    {
        auto pe = std::make_unique<CPEPrimitive>();
        pe->SetID(model.ActivePEs.GetCount());
        pe->VendorID = vendor;
        pe->DeviceID = device;
        pe->TypeFlags = isSwitch ? CPEPrimitive::kSwitch : CPEPrimitive::kProcessor;
        pe->NumLocalPorts = ports;
        pe->UsesDestID = destId >= 0;
        pe->ShortDestID = destId >= 0 ? uint16_t(destId) : 0xFF;
        return *model.ActivePEs.Append(std::move(pe));
    }
    void Link(int a, int pa, int b, int pb) { AddUpLink(model.ActiveConnections, a, pa, b, pb); }
    void BuildMap()
    {
        CPEPrimitive& host = AddPE(0x006A, 0x0001, false, 1, kHostID);
        host.IsProbeHost = host.IsConnected = true;
        AddPE(Tsi57xReg::Vendor, Tsi57xReg::DevTsi578, true, 8, -1).HasPerPortRoutingTables = true;
        AddPE(Tsi57xReg::Vendor, Tsi57xReg::DevTsi578, true, 16, -1).HasPerPortRoutingTables = true;
        AddPE(0x000D, 0x0400, false, 1, kSourceID);
        AddPE(0x0002, 0x0012, false, 1, kTargetID);
        Link(0, 0, 1, 2);
        Link(1, 4, 2, 0);
        Link(1, 6, 2, 3);
        Link(2, 1, 3, 0);
        Link(2, 2, 4, 0);
        CMapView* view = model.GetCurrentView();
        for (const auto& pe : model.ActivePEs)
            view->Side(false).Nodes.Add(std::make_unique<CDrawPE>(*pe));
    }

    std::shared_ptr<CFabricMaintTarget> m_target;
    std::unique_ptr<CSimProbeServer> m_server;
    CProbeConnection m_connection;
};
