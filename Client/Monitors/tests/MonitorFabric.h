#pragma once

#include "../../Link/tests/ServedFabric.h"
#include "../../Shell/tests/DrawnLink.h"
#include "ConnectionKind.h"
#include "DrawPE.h"
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "ManualClock.h"
#include "MonitorView.h"
#include "NetworkModel.h"
#include "OScopeModel.h"
#include "PerfCounterRegistry.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "ScriptedPrompt.h"
#include "SimProbeServer.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

// A monitor's window as the logic sees it: each plot a strip chart model, with what was appended.
class CRecordingMonitorView : public CMonitorView
{
public:
    static constexpr int kPlots = 4;

    CRecordingMonitorView()
    {
        for (COScopeModel& m : models)
        {
            m.SetClientSize(400, 150);
            m.SetTraceCount(1);
        }
    }
    void AppendPoint(int plot, double value) override
    {
        points.at(plot).push_back(value);
        models.at(plot).AppendPoint(&value);
    }
    void ClearPlot(int plot) override
    {
        ++clears.at(plot);
        points.at(plot).clear();
        models.at(plot).Reset();
    }
    void SetPlotColor(int plot, uint32_t colorRef) override { colors.at(plot) = colorRef; }
    void SetPlotAutoRange(int plot, bool on) override { models.at(plot).SetAutoRange(on, 0); }
    void SetPlotRange(int plot, double lower, double upper) override
    {
        models.at(plot).SetRange(lower, upper, 0);
    }
    void SetPlotYUnits(int plot, const std::string& text) override { units.at(plot) = text; }
    double PlotUpper(int plot) const override { return models.at(plot).Upper(); }
    int PlotWidth(int plot) const override { return models.at(plot).Plot().Width(); }
    void SetTimer(bool running) override { timer = running; }
    void Refresh() override { ++refreshes; }

    std::array<COScopeModel, kPlots> models;
    std::array<std::vector<double>, kPlots> points;
    std::array<int, kPlots> clears{};
    std::array<uint32_t, kPlots> colors{};
    std::array<std::string, kPlots> units;
    bool timer = false;
    int refreshes = 0;
};

// The map of the monitors' fabric: host (0), the switch (1), ep5 (2) and ep7 (3), each PE drawn in the
// expanded view, the connections drawn as edges (the view tests' helper), and the switch's routing table as
// the device holds it.
inline void BuildMonitorMap(CNetworkModel& model, uint16_t device, uint16_t vendor)
{
    auto addPE = [&](uint32_t type, uint16_t dev, uint16_t ven, int32_t destID) -> CPEPrimitive&
    {
        auto pe = std::make_unique<CPEPrimitive>();
        pe->SetID(model.ActivePEs.GetCount());
        pe->TypeFlags = type;
        pe->DeviceID = dev;
        pe->VendorID = ven;
        pe->UsesDestID = destID >= 0;
        pe->ShortDestID = destID >= 0 ? uint16_t(destID) : 0xFF;
        pe->CommonName = "PE" + std::to_string(pe->GetID());
        CPEPrimitive& added = *model.ActivePEs.Append(std::move(pe));
        auto node = std::make_unique<CDrawPE>(added, CNodeBitmap{"pe.bmp", 40, 40},
                                              CNodeBitmap{"pe-sel.bmp", 40, 40});
        node->SetPosition(100 + 150 * added.GetID(), 100 + 80 * (added.GetID() % 2));
        model.FindView(CMapView::kExpandedView)->Active.Nodes.Add(std::move(node));
        return added;
    };
    CPEPrimitive& host = addPE(CPEPrimitive::kProcessor, 0x0001, 0x006A, 1);
    host.IsProbeHost = true;
    host.IsConnected = true;
    CPEPrimitive& sw = addPE(CPEPrimitive::kSwitch, device, vendor, -1);
    addPE(CPEPrimitive::kProcessor, 0x0002, 0x1234, 5);
    addPE(CPEPrimitive::kProcessor, 0x0002, 0x1234, 7);
    for (auto [id, port] : {std::pair{5, 1}, std::pair{7, 2}, std::pair{1, 0}})
        sw.GetOrCreateRoutingTable(0)->SetRoute(uint16_t(id), uint8_t(port), 3, 0, false);
    AddDrawnLink(model, 0, 0, 1, 0);
    AddDrawnLink(model, 2, 0, 1, 1);
    AddDrawnLink(model, 3, 0, 1, 2);
    model.SelectView(CMapView::kExpandedView);
}

// The simulated probe serving host -0:0- switch, ep5 (ID 5) on switch port 1, ep7 (ID 7) on switch port
// 2, and the map that describes it with the switch's routing table, reached through the real CRioHal
// over TCP on loopback; time is the manual clock's. Traffic flows from ep5 to ep7.
class MonitorFabric : public ::testing::Test
{
protected:
    static constexpr int kHost = 0, kSwitch = 1, kEp5 = 2, kEp7 = 3;

    void Serve(const char* device, const char* vendor)
    {
        m_device = static_cast<uint16_t>(std::stoul(device, nullptr, 16));
        m_vendor = static_cast<uint16_t>(std::stoul(vendor, nullptr, 16));
        const std::string text = std::string("pe host device=0x0001 vendor=0x006A host reg.60=0x00010001\n") +
                                 "pe sw device=" + device + " vendor=" + vendor + " ports=8 switch\n" +
                                 "pe ep5 device=0x0002 vendor=0x1234 reg.60=0x00050005\n"
                                 "pe ep7 device=0x0002 vendor=0x1234 reg.60=0x00070007\n"
                                 "link host:0 sw:0\nlink ep5:0 sw:1\nlink ep7:0 sw:2\n";
        ASSERT_TRUE(m_served.Serve(text));
        m_target = m_served.Target();
        m_target->WithFabric(
            [](CSimFabric& f)
            {
                for (auto [id, port] : {std::pair{5u, 1u}, std::pair{7u, 2u}, std::pair{1u, 0u}})
                {
                    f.PE(1).Write(0x70, id, 0);
                    f.PE(1).Write(0x74, port, 0);
                }
                return 0;
            });
        BuildMonitorMap(model, m_device, m_vendor);
    }

    void TearDown() override
    {
        m_served.Stop();
        Hal().SetReplyTimeoutMs(10000);
    }

    static CRioHal& Hal() { return *CRioHal::GetInstance(); }
    template <typename Fn>
    auto Fabric(Fn fn)
    {
        return m_target->WithFabric(fn);
    }
    uint32_t Device(uint32_t offset)
    {
        return Fabric([&](CSimFabric& f) { return f.PE(1).Read(offset, 0); });
    }
    void SetDevice(uint32_t offset, uint32_t value)
    {
        Fabric(
            [&](CSimFabric& f)
            {
                f.AdvanceTraffic();
                f.PE(1).Write(offset, value, 0);
                return 0;
            });
    }
    // packets per second from ep5 to ep7.
    uint32_t StartTraffic(double rate, uint32_t bytes = 32, uint32_t priority = 0, bool writes = true)
    {
        return Fabric(
            [&](CSimFabric& f) {
                return f.StartTraffic({2, 7, false, rate, bytes, priority, -1, writes});
            });
    }
    void CutLink(uint32_t port)
    {
        Fabric(
            [&](CSimFabric& f)
            {
                f.SetLinkTrained(1, port, false);
                return 0;
            });
    }
    CPEPrimitive& PE(int id) { return *model.ActivePEs.GetAt(id); }

    CManualClock clock{100000};
    CScriptedPrompt prompt;
    CNetworkModel model;
    CPerfCounterRegistry registry;
    bool connected = true;

private:
    uint16_t m_device = 0, m_vendor = 0;
    CServedFabric m_served;
    std::shared_ptr<CFabricMaintTarget> m_target;
};
