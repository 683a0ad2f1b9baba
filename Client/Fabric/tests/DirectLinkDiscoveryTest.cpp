// Standard Discovery through the frame's logic over the PCIe link to the simulated Tsi721 bridge that
// hosts a sample fabric: the whole fabric lands in the map, every access through the bridge.
#include "EnumerationDlgLogic.h"
#include "FabricHostDiscovery.h"
#include "FabricTestSupport.h"
#include "FrameWindow.h"
#include "MainFrameLogic.h"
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
    CFabricHostDiscovery m_discovery;
    CMainFrameLogic m_logic{m_window};
    CEnumerationDlgLogic::Runner m_previous;
};

TEST_F(BridgeDiscovery, TheWholeFabricIsDiscoveredThroughTheBridge)
{
    m_logic.OnConnect();
    ASSERT_TRUE(m_logic.IsConnected()) << prompt.LastText();
    EXPECT_EQ(m_logic.Connection().GetKind(), CONN_PCIE);
    prompt.QueueAnswer(IDNO); // no discovery log
    m_bridge.ClearCalls();
    ASSERT_EQ(RunStandardDiscoveryCommand(m_logic.Model(), m_logic.Connection().GetKind()), 0)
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
