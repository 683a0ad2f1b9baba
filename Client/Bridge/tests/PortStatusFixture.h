#pragma once

#include "../../Link/tests/UpLink.h"
#include "ConnectionPrimitive.h"
#include "FabricParser.h"
#include "NetworkModel.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "SimFabric.h"
#include "SimTsi721Api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

// A Tsi721 host bridge on a CPS1848 switch with a second Tsi721 on port 3 (and a third PE the map
// knows but no link reaches), the tool connected over PCIe to the simulated bridge, and the same fabric
// as the map.
class PortStatusFixture : public ::testing::Test
{
protected:
    static constexpr const char* kFabric =
        "pe host device=0x80AB vendor=0x0038 ports=1 host reg.60=0x00010001\n"
        "pe sw device=0x0374 vendor=0x0038 ports=18 switch\n"
        "pe far device=0x80AB vendor=0x0038 ports=1\n"
        "link host:0 sw:0\n"
        "link sw:3 far:0 speed=2500\n";

    PortStatusFixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-bridge-XXXXXX").string();
        m_dir = mkdtemp(pattern.data()) ? pattern : "";
        setenv("TARNWICK_CONFIG_HOME", m_dir.c_str(), 1);
        ResetSettingsStore();
        std::string error;
        EXPECT_TRUE(CFabricParser::Parse(kFabric, *fabric, error)) << error;
        CTsi721Api::SetInstance(&bridge);
        AddPE(0x80AB, 1, false).IsProbeHost = true;
        model.ActivePEs.GetAt(0)->IsConnected = true;
        AddPE(0x0374, 18, true);
        AddPE(0x80AB, 1, false);
        AddPE(0x80AB, 1, false);
        Link(0, 0, 1, 0);
        Link(1, 3, 2, 0);
        connection.SetPcieBoard(0);
        EXPECT_TRUE(connection.Connect(CONN_PCIE, 0));
        Hal().SetConnection(&connection);
    }
    ~PortStatusFixture() override
    {
        Hal().SetConnection(nullptr);
        connection.Disconnect();
        CTsi721Api::SetInstance(nullptr);
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        std::filesystem::remove_all(m_dir);
    }
    static CRioHal& Hal() { return *CRioHal::GetInstance(); }
    CPEPrimitive& PE(int id) { return *model.ActivePEs.GetAt(id); }
    // A register of the fabric's PE.
    uint32_t Register(uint32_t pe, uint32_t offset) { return fabric->PE(pe).Read(offset, 0); }
    void SetRegister(uint32_t pe, uint32_t offset, uint32_t value) { fabric->PE(pe).Write(offset, value, 0); }

    std::shared_ptr<CSimFabric> fabric = std::make_shared<CSimFabric>();
    CSimTsi721Api bridge{fabric};
    CNetworkModel model;
    CProbeConnection connection;
    CScriptedPrompt prompt;
    bool connected = true;
    bool useRoutingTables = false;
    std::function<bool()> Connected()
    {
        return [this] { return connected; };
    }
    std::function<bool()> UseRoutingTables()
    {
        return [this] { return useRoutingTables; };
    }
    // A bridge window's logic over the map and the flags above, on the PE at index target.
    template <typename Logic>
    Logic WindowOn(int target)
    {
        Logic logic(Hal(), model, Connected(), UseRoutingTables());
        logic.SetTarget(&PE(target));
        return logic;
    }

private:
    CPEPrimitive& AddPE(uint16_t device, int ports, bool isSwitch)
    {
        auto pe = std::make_unique<CPEPrimitive>();
        pe->SetID(model.ActivePEs.GetCount());
        pe->UniqueID = "pe" + std::to_string(pe->GetID());
        pe->TypeFlags = isSwitch ? CPEPrimitive::kSwitch : CPEPrimitive::kBridge;
        pe->DeviceID = device;
        pe->VendorID = 0x0038;
        pe->NumLocalPorts = ports;
        pe->UsesDestID = !isSwitch;
        pe->ShortDestID = 0xFF;
        return *model.ActivePEs.Append(std::move(pe));
    }
    void Link(int a, int pa, int b, int pb) { AddUpLink(model.ActiveConnections, a, pa, b, pb); }

    std::filesystem::path m_dir;
};
