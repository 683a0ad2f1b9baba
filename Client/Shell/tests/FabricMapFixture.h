#pragma once

#include "../../Link/tests/ServedFabric.h"
#include "ConnectionKind.h"
#include "DrawPE.h"
#include "DrawPEConn.h"
#include "DrawnLink.h"
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "NetworkModel.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "ScriptedProgress.h"
#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"
#include "SimProbeServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A fabric of the simulated probe and the map that describes it, with the target-access object connected
// over TCP on loopback, every message box answered from a script and every progress window recorded.
//
//   host (ID 1) -0:0- sw1 (one table for all ports) -3:1- sw2 (per-port tables) -2:0- ep5 (ID 5)
//                     sw1 -5:0- ep6 (ID 6)
//
// The map's PEs have the positions of their IDs: 0 host, 1 sw1, 2 sw2, 3 ep5, 4 ep6.
class FabricMapTest : public ::testing::Test
{
protected:
    static constexpr const char* kFabric = R"(
pe host device=0x0001 vendor=0x006A asmid=2 asmvendor=0x006A host reg.60=0x00010001
pe sw1 device=0x0374 vendor=0x0038 ports=8 switch
pe sw2 device=0x0374 vendor=0x0038 ports=8 switch
pe ep5 device=0x0002 vendor=0x1234 reg.60=0x00050005
pe ep6 device=0x0003 vendor=0x1234 reg.60=0x00060006
link host:0 sw1:0
link sw1:3 sw2:1
link sw2:2 ep5:0
link sw1:5 ep6:0
)";

    void SetUp() override
    {
        Serve(kFabric);
        BuildMap();
    }

    // The probe serves the fabric text describes, from its reset state.
    void Serve(const char* text)
    {
        ASSERT_TRUE(m_served.Serve(text));
        m_target = m_served.Target();
    }

    void TearDown() override
    {
        m_served.Stop();
        Hal().SetReplyTimeoutMs(10000);
    }

    static CRioHal& Hal() { return *CRioHal::GetInstance(); }
    CPEPrimitive& PE(int id) { return *m_model.ActivePEs.GetAt(id); }
    // The output port the simulated switch gives destID entering at ingress; -1 when it is discarded.
    int32_t DevicePort(int pe, uint32_t destID, uint32_t ingress = 0)
    {
        return m_target->WithFabric([=](CSimFabric& f)
                                    { return f.PE(uint32_t(pe)).RoutePort(destID, false, ingress); });
    }
    void SetDeviceSilent(int pe, bool silent)
    {
        m_target->WithFabric(
            [=](CSimFabric& f)
            {
                f.PE(uint32_t(pe)).SetSilent(silent);
                return 0;
            });
    }
    // Selects the PEs' nodes in this order.
    void Select(const std::vector<int>& pes)
    {
        for (int pe : pes)
            m_model.SelectDrawObject(nullptr, 0, 0, m_model.CurrentNodes().FindByPrimitive(pe));
    }

    TempSettings m_settings;
    CScriptedPrompt m_prompt;
    CScriptedProgress m_progress;
    CNetworkModel m_model;
    std::shared_ptr<CFabricMaintTarget> m_target;

private:
    CPEPrimitive& AddPE(uint32_t type, uint16_t device, uint16_t vendor, int ports, int32_t destID)
    {
        auto pe = std::make_unique<CPEPrimitive>();
        pe->SetID(m_model.ActivePEs.GetCount());
        pe->TypeFlags = type;
        pe->DeviceID = device;
        pe->VendorID = vendor;
        pe->NumLocalPorts = ports;
        pe->UsesDestID = destID >= 0;
        pe->ShortDestID = destID >= 0 ? uint16_t(destID) : 0xFF;
        CPEPrimitive& added = *m_model.ActivePEs.Append(std::move(pe));
        auto node = std::make_unique<CDrawPE>(added, CNodeBitmap{"pe.bmp", 40, 40},
                                              CNodeBitmap{"pe-sel.bmp", 40, 40});
        node->SetPosition(100 + 150 * added.GetID(), 100 + 80 * (added.GetID() % 2));
        m_model.FindView(CMapView::kExpandedView)->Active.Nodes.Add(std::move(node));
        return added;
    }
    void Link(int a, int pa, int b, int pb) { AddDrawnLink(m_model, a, pa, b, pb); }
    void BuildMap()
    {
        CPEPrimitive& host = AddPE(CPEPrimitive::kProcessor, 0x0001, 0x006A, 1, 1);
        host.IsProbeHost = true;
        host.IsConnected = true;
        AddPE(CPEPrimitive::kSwitch, 0x0374, 0x0038, 8, -1);
        AddPE(CPEPrimitive::kSwitch, 0x0374, 0x0038, 8, -1).HasPerPortRoutingTables = true;
        AddPE(CPEPrimitive::kProcessor, 0x0002, 0x1234, 1, 5);
        AddPE(CPEPrimitive::kProcessor, 0x0003, 0x1234, 1, 6);
        Link(0, 0, 1, 0);
        Link(1, 3, 2, 1);
        Link(2, 2, 3, 0);
        Link(1, 5, 4, 0);
        m_model.SelectView(CMapView::kExpandedView);
    }

    CServedFabric m_served;
};
