// Standard Discovery through the frame's logic over the PCIe link to the simulated Tsi721 bridge that
// hosts a sample fabric: the whole fabric lands in the map, every access through the bridge.
#include "EnumerationDlgLogic.h"
#include "FabricHostDiscovery.h"
#include "FabricTestSupport.h"
#include "FrameWindow.h"
#include "I2CAccess.h"
#include "JtagAccess.h"
#include "MacroManager.h"
#include "MainFrameLogic.h"
#include "Preferences.h"
#include "RegisterInfoCache.h"
#include "RioHal.h"
#include "SimDriver.h"
#include "SimI2cBus.h"
#include "SimTsi721Api.h"
#include "StandardDiscoveryCommand.h"
#include "UserPrompt.h"

#include <gtest/gtest.h>

namespace
{
class PcieWindow : public CFrameWindow
{
public:
    void RepaintView() override {}
    void SetViewScrollSize(int32_t, int32_t) override {}
    void FrameStateChanged() override {}
    bool RunConnectDialog(int32_t& kind, uint32_t& parameter) override
    {
        kind = 9; // the PCIe page, board 0
        parameter = 0;
        return true;
    }
};

class BridgeDiscovery : public FabricFixture
{
protected:
    BridgeDiscovery()
        : m_previous(CEnumerationDlgLogic::SetRunner(
              [](CEnumerationDlgLogic& dialog)
              {
                  dialog.Start();
                  dialog.OnCheck(CEnumerationDlgLogic::kEnumerate, true);
                  return dialog.Ok() == 0;
              }))
    {
        std::string error;
        EXPECT_TRUE(CFabricParser::Parse(ReadSample("host-switch-endpoints.fab"), *m_fabric, error)) << error;
        CTsi721Api::SetInstance(&m_bridge);
        m_logic.SetHostDiscovery(&m_discovery);
    }
    ~BridgeDiscovery() override
    {
        m_logic.DisconnectTarget();
        CTsi721Api::SetInstance(nullptr);
        CEnumerationDlgLogic::SetRunner(m_previous);
    }

    std::shared_ptr<CSimFabric> m_fabric = std::make_shared<CSimFabric>();
    CSimTsi721Api m_bridge{m_fabric};
    PcieWindow m_window;
    CFabricHostDiscovery m_discovery{*CRioHal::GetInstance()};
    CMainFrameLogic m_logic{m_window, *CRioHal::GetInstance(), *CRegisterInfoCache::GetInstance(),
                            *CPreferences::GetInstance(), CMacroManager::GetInstance()};
    CEnumerationDlgLogic::Runner m_previous;
};

TEST_F(BridgeDiscovery, TheWholeFabricIsDiscoveredThroughTheBridge)
{
    m_logic.OnConnect();
    ASSERT_TRUE(m_logic.IsConnected()) << prompt.LastText();
    EXPECT_EQ(m_logic.Connection().GetKind(), CONN_PCIE);
    prompt.QueueAnswer(IDNO); // no discovery log
    m_bridge.ClearCalls();
    ASSERT_EQ(RunStandardDiscoveryCommand(m_logic.Hal(), m_logic.Model(), m_logic.Connection().GetKind()), 0)
        << prompt.LastText();
    int real = 0;
    std::set<std::pair<uint16_t, uint16_t>> found;
    for (const auto& pe : m_logic.Model().ActivePEs)
        if (!(pe->TypeFlags & (CPEPrimitive::kNull | CPEPrimitive::kUnknown)))
        {
            ++real;
            found.insert({pe->DeviceID, pe->VendorID});
        }
    EXPECT_EQ(real, 5);
    EXPECT_TRUE(found.count({0x80AB, 0x0038}));
    EXPECT_TRUE(found.count({0x0374, 0x0038}));
    EXPECT_TRUE(found.count({0x0012, 0x0002}));
    // The host was read through its local registers, the rest by maintenance packets.
    bool local = false, remote = false;
    for (const std::string& call : m_bridge.Calls())
    {
        local = local || call.rfind("RegisterRead", 0) == 0;
        remote = remote || call.rfind("SrioMaintRead", 0) == 0;
    }
    EXPECT_TRUE(local);
    EXPECT_TRUE(remote);
}
} // namespace

namespace
{
// A window whose connect dialog yields one dialog kind and parameter.
class DirectWindow : public PcieWindow
{
public:
    DirectWindow(int32_t kind, uint32_t parameter) : m_kind(kind), m_parameter(parameter) {}
    bool RunConnectDialog(int32_t& kind, uint32_t& parameter) override
    {
        kind = m_kind;
        parameter = m_parameter;
        return true;
    }

private:
    int32_t m_kind;
    uint32_t m_parameter;
};
} // namespace

// Over the I2C link the frame connects to the switch behind its slave, and Standard Discovery keeps to
// the host: a remote access is refused rather than sent to the one device the link reaches.
TEST_F(BridgeDiscovery, OverI2CTheFrameConnectsAndDiscoversTheHostOnly)
{
    CSimI2cBus bus;
    bus.AddChannel("TWK JTAG/I2C Pod B", 0x0102);
    bus.Attach(0, 0x2C, std::make_shared<CSimI2cRegisterSlave>(m_fabric, 2));
    CI2CAccess i2c(bus);
    SetI2CLinkAccess(&i2c);
    DirectWindow window(7, 0x2Cu << 16 | 0 << 8 | 2);
    CFabricHostDiscovery discovery{*CRioHal::GetInstance()};
    CMainFrameLogic logic{window, *CRioHal::GetInstance(), *CRegisterInfoCache::GetInstance(),
                          *CPreferences::GetInstance(), CMacroManager::GetInstance()};
    logic.SetHostDiscovery(&discovery);
    logic.OnConnect();
    ASSERT_TRUE(logic.IsConnected()) << prompt.LastText();
    EXPECT_EQ(logic.Connection().GetKind(), CONN_I2C);
    ASSERT_EQ(logic.Model().ActivePEs.GetCount(), 1);
    EXPECT_EQ(logic.Model().ActivePEs.GetAt(0)->DeviceID, 0x80AB);
    prompt.QueueAnswer(IDNO); // no discovery log
    RunStandardDiscoveryCommand(logic.Hal(), logic.Model(), logic.Connection().GetKind());
    int real = 0;
    for (const auto& pe : logic.Model().ActivePEs)
        real += !(pe->TypeFlags & (CPEPrimitive::kNull | CPEPrimitive::kUnknown));
    EXPECT_EQ(real, 1);
    logic.DisconnectTarget();
    SetI2CLinkAccess(nullptr);
}

// Over the JTAG link: the pod opened as the connection dialog's page opens it, then the frame connects
// to the chosen chain device.
TEST_F(BridgeDiscovery, OverJtagTheFrameConnectsToTheChosenChainDevice)
{
    setenv("JORVANE_ADAPTER", "sim", 1);
    CSimDriver::Instance().Reset();
    CSimPod& pod = CSimDriver::Instance().AddPod("TWK JTAG/I2C Pod", 0x01020300);
    pod.devices.emplace_back(0x80AB067u, SimFamily::Irac68);
    pod.devices.back().access.registers[0] = 0x80AB0038;
    pod.devices.back().access.registers[0x60] = 0x00050005;
    CJtagAccess jtag;
    SetJtagLinkAccess(&jtag);
    ASSERT_TRUE(jtag.Open(0));
    ASSERT_EQ(jtag.DeviceCount(), 1);
    DirectWindow window(6, 0);
    CFabricHostDiscovery discovery{*CRioHal::GetInstance()};
    CMainFrameLogic logic{window, *CRioHal::GetInstance(), *CRegisterInfoCache::GetInstance(),
                          *CPreferences::GetInstance(), CMacroManager::GetInstance()};
    logic.SetHostDiscovery(&discovery);
    logic.OnConnect();
    ASSERT_TRUE(logic.IsConnected()) << prompt.LastText();
    EXPECT_EQ(logic.Connection().GetKind(), CONN_JTAG);
    ASSERT_EQ(logic.Model().ActivePEs.GetCount(), 1);
    EXPECT_EQ(logic.Model().ActivePEs.GetAt(0)->DeviceID, 0x80AB);
    logic.DisconnectTarget();
    EXPECT_FALSE(jtag.IsOpen()); // the link's shutdown closes the pod
    SetJtagLinkAccess(nullptr);
    CSimDriver::Instance().Reset();
}
