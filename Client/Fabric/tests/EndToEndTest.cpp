// End to end through the frame's logic: connect to the simulated probe, Standard Discovery with and
// without enumeration on each sample fabric, the map saved, opened again, connected and rediscovered
// with the moved node's place and the group kept.
#include "EnumerationDlgLogic.h"
#include "FabricHostDiscovery.h"
#include "FabricTestSupport.h"
#include "FrameWindow.h"
#include "MacroManager.h"
#include "MainFrameLogic.h"
#include "Preferences.h"
#include "RegisterInfoCache.h"
#include "RioHal.h"
#include "ScriptedFileChooser.h"
#include "StandardDiscoveryCommand.h"
#include "UserPrompt.h"

#include <gtest/gtest.h>

namespace
{
// Runs a whole user session for each sample fabric and enumeration setting: the frame logic
// connects, discovers, saves a map, then discovers again on top of the reopened map. No dialog
// waits for a person, because the window answers the connect dialog, a static runner fills in the
// discovery options from the test parameter, and queued answers serve the message boxes. Order
// matters, as a fabric has to be served before connecting and answers have to be queued before the
// command that asks.
class Window : public CFrameWindow
{
public:
    void RepaintView() override {}
    void SetViewScrollSize(int32_t, int32_t) override {}
    void FrameStateChanged() override {}
    bool RunConnectDialog(int32_t& kind, uint32_t& parameter) override
    {
        // Kind 1 goes with an IPv4 address packed high byte first, here the loopback address.
        kind = 1;
        parameter = 0x7F000001;
        return true;
    }
};

struct EndToEndCase
{
    const char* file;
    int realPEs;
};

const EndToEndCase kCases[] = {{"host-switch-endpoints.fab", 5},
                               {"ring-of-three.fab", 5},
                               {"tree-of-20.fab", 31},
                               {"untrained-and-silent.fab", 3},
                               {"locked-by-other-host.fab", 3}};

int RealPEs(const CNetworkModel& model)
{
    int real = 0;
    // The negated mask adds 1 for a PE with neither flag set and 0 otherwise, so null and unknown
    // PEs stay out of the expected count.
    for (const auto& pe : model.ActivePEs)
        real += !(pe->TypeFlags & (CPEPrimitive::kNull | CPEPrimitive::kUnknown));
    return real;
}

class EndToEnd : public FabricFixture, public ::testing::WithParamInterface<std::tuple<EndToEndCase, bool>>
{
protected:
    EndToEnd()
        : m_previous(CEnumerationDlgLogic::SetRunner([this](CEnumerationDlgLogic& d) { return Options(d); }))
    {
        m_logic.SetHostDiscovery(&m_discovery);
    }
    ~EndToEnd() override
    {
        // This body runs before the base destructor stops the simulated probe, so the session ends
        // while its server is still up. The static runner captured this object and must be put
        // back before the object dies.
        m_logic.DisconnectTarget();
        CEnumerationDlgLogic::SetRunner(m_previous);
    }
    bool Options(CEnumerationDlgLogic& dialog)
    {
        dialog.Start();
        dialog.OnCheck(CEnumerationDlgLogic::kEnumerate, std::get<1>(GetParam()));
        return dialog.Ok() == 0;
    }
    void Connect()
    {
        // The settings are read afresh on each call, so Serve has to come first and OnConnect
        // last.
        m_logic.Connection().SetLinkSettings(LinkSettings());
        m_logic.OnConnect();
        ASSERT_TRUE(m_logic.IsConnected()) << prompt.LastText();
    }
    int32_t Discover()
    {
        return RunStandardDiscoveryCommand(m_logic.Hal(), m_logic.Model(), m_logic.Connection().GetKind());
    }

    Window m_window;
    CFabricHostDiscovery m_discovery{*CRioHal::GetInstance()};
    CMainFrameLogic m_logic{m_window, *CRioHal::GetInstance(), *CRegisterInfoCache::GetInstance(),
                            *CPreferences::GetInstance(), CMacroManager::GetInstance()};
    CScriptedFileChooser m_chooser;
    CEnumerationDlgLogic::Runner m_previous;
};
} // namespace

TEST_P(EndToEnd, DiscoverSaveOpenRediscover)
{
    const auto& [sample, enumerate] = GetParam();
    Serve(ReadSample(sample.file));
    Connect();
    prompt.QueueAnswer(IDNO); // no discovery log
    ASSERT_EQ(Discover(), 0) << prompt.LastText();
    CNetworkModel& model = m_logic.Model();
    ASSERT_EQ(RealPEs(model), sample.realPEs);
    CMapView& view = *model.Views.ElementAt(0);
    CDrawNode* moved = view.Active.Nodes.FindByPrimitive(*model.ActivePEs.GetAt(1));
    moved->SetPosition(moved->X + 300, moved->Y + 200);
    // Read back from the node rather than computed, so the later comparison uses the position the
    // node really took. Together with the copied unique ID it lets the checks after OpenMap do
    // without the old node and PE pointers.
    const std::pair<int32_t, int32_t> place{moved->X, moved->Y};
    const std::string movedID = model.ActivePEs.GetAt(1)->UniqueID;
    ASSERT_NE(model.CreateGroup(CMapView::kExpandedView, {moved->UniqueID}, "Kept"), nullptr);
    m_chooser.QueuePath(File("map.twm"));
    ASSERT_TRUE(m_logic.SaveMapAs());

    m_logic.DisconnectTarget();
    ASSERT_TRUE(m_logic.OpenMap(File("map.twm")));
    // Serving the sample again replaces the fabric that the first discovery worked on, so the
    // place and the group can only come from the saved map.
    Serve(ReadSample(sample.file));
    Connect();
    // Cleared after connecting, so the texts searched below come from the discovery alone. The
    // three answers are queued in the order the questions are expected.
    prompt.Clear();
    prompt.QueueAnswer(IDNO);  // no discovery log
    prompt.QueueAnswer(IDYES); // skip uploads from unused ports
    prompt.QueueAnswer(IDYES); // arrange by the active map
    ASSERT_EQ(Discover(), 0) << prompt.LastText();
    bool asked = false;
    for (const std::string& text : prompt.Texts())
        asked = asked || text.find("using the current active map as a guide?") != std::string::npos;
    EXPECT_TRUE(asked);
    EXPECT_EQ(RealPEs(m_logic.Model()), sample.realPEs);
    // The PE is looked up by unique ID because its position in the list may differ after the
    // rediscovery.
    const CPEPrimitive* again = m_logic.Model().ActivePEs.FindByUniqueIDText(movedID);
    ASSERT_NE(again, nullptr);
    const CDrawNode* node = m_logic.Model().Views.ElementAt(0)->Active.Nodes.FindByPrimitive(*again);
    EXPECT_EQ(std::make_pair(node->X, node->Y), place);
    const CMapView* grouped = m_logic.Model().FindView(CMapView::kGroupedView);
    ASSERT_NE(grouped, nullptr);
    bool kept = false;
    for (const auto& n : grouped->Active.Nodes)
        kept = kept || (n->DrawType == CDrawPrimitive::kGroupNode && n->Label.Text == "Kept");
    EXPECT_TRUE(kept);
}

INSTANTIATE_TEST_SUITE_P(Samples, EndToEnd,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info)
                         {
                             // GoogleTest allows no dots or hyphens in parameter names, so
                             // "ring-of-three.fab" with enumeration becomes
                             // "ringofthreeEnumerated". The suffix keeps the two runs of a sample
                             // apart.
                             std::string name = std::get<0>(info.param).file;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '-');
                             return name + (std::get<1>(info.param) ? "Enumerated" : "Discovered");
                         });
