// The logic of the view's small dialogs: the route window, the default settings and the default port.
#include "DefaultPortCommand.h"
#include "DefaultPortDlgLogic.h"
#include "DefaultSettingsDlgLogic.h"
#include "FabricMapFixture.h"
#include "NbMessageBox.h"
#include "RioHal.h"
#include "RoutingTable.h"
#include "SettingsStore.h"
#include "ShowRouteDlgLogic.h"

namespace
{
uint32_t Messages(const std::string& name)
{
    return ReadRegDword(CnbMessageBox::kSection, name, 99, HIVE_USER);
}

uint32_t Preference(const std::string& name)
{
    return ReadRegDword("Preferences", name, 99, HIVE_USER);
}

int RouteEdges(const CNetworkModel& model, bool forward)
{
    int count = 0;
    for (const auto& edge : model.CurrentEdges())
        if (const auto* conn = dynamic_cast<const CDrawPEConn*>(edge.get()))
            count += (forward ? conn->ForwardRoute : conn->ReturnRoute) ? 1 : 0;
    return count;
}

class RouteWindow : public FabricMapTest
{
};
} // namespace

TEST_F(RouteWindow, ListsEachPEsIDsAndTracesTheChosenOnes)
{
    // ep6 answers to 6 and to its secondary IDs 20h and 21h; sw1 routes 20h to it and 6 nowhere.
    CPEPrimitive& ep6 = PE(4);
    ep6.VDID_NumShortIDs = 2;
    ep6.VDID_ShortIDs = {0x20, 0x21};
    PE(1).GetOrCreateRoutingTable(0)->SetRoute(0x20, 5, 3, 0, false);
    PE(1).GetOrCreateRoutingTable(0)->SetRoute(1, 0, 3, 0, false);

    CShowRouteDlgLogic window;
    int invalidated = 0;
    window.Invalidate = [&] { ++invalidated; };
    window.SetPEs(m_model, 0, 4);
    EXPECT_EQ(window.Left().Label, "Node 1");
    EXPECT_EQ(window.Right().Label, "Node 5");
    ASSERT_EQ(window.Left().Items.size(), 1u);
    EXPECT_EQ(window.Left().Items[0].Text, "1h");
    EXPECT_FALSE(window.Left().Enabled());
    ASSERT_EQ(window.Right().Items.size(), 3u);
    EXPECT_EQ(window.Right().Items[0].Text, "6h");
    EXPECT_EQ(window.Right().Items[1].Text, "20h (Virtual)");
    EXPECT_EQ(window.Right().Items[2].Text, "21h (Virtual)");
    EXPECT_TRUE(window.Right().Enabled());
    EXPECT_EQ(invalidated, 1); // one trace once both lists are filled
    // Toward 6 the packet leaves the host and dies in sw1; the way back to 1 goes through.
    EXPECT_EQ(RouteEdges(m_model, true), 1);
    EXPECT_EQ(RouteEdges(m_model, false), 2);

    window.SelectRight(1);
    EXPECT_EQ(window.Right().DestID, 0x20);
    EXPECT_EQ(invalidated, 2);
    EXPECT_EQ(RouteEdges(m_model, true), 2); // host -> sw1 -> ep6
    EXPECT_EQ(RouteEdges(m_model, false), 2);
    window.SelectRight(0);
    EXPECT_EQ(RouteEdges(m_model, true), 1);
}

TEST(DefaultSettings, AnswersAndNumbersRoundTripAndStopAtTheFirstBadEntry)
{
    TempSettings settings;
    WriteRegDword(CnbMessageBox::kSection, "DiscoveryLogDontAsk", 1, HIVE_USER);
    WriteRegDword(CnbMessageBox::kSection, "DiscoveryLogResponse", 0, HIVE_USER);
    WriteRegDword(CnbMessageBox::kSection, "NoOverlapsDontAsk", 1, HIVE_USER);
    WriteRegDword(CnbMessageBox::kSection, "NoOverlapsResponse", 7, HIVE_USER);
    WriteRegDword(CnbMessageBox::kSection, "LoadRegistersDontAsk", 1, HIVE_USER);

    CDefaultSettingsDlgLogic dialog;
    dialog.Load();
    EXPECT_EQ(dialog.Answers[5], CDefaultSettingsDlgLogic::kPrompt); // remembered, but no usable answer
    EXPECT_EQ(dialog.Answers[4], CDefaultSettingsDlgLogic::kNo);
    EXPECT_EQ(dialog.Warnings, (std::array<bool, 4>{false, false, false, true}));
    EXPECT_EQ(dialog.SmallHostID, "FDh");
    EXPECT_EQ(dialog.LargeHostID, "FFFDh");
    EXPECT_EQ(dialog.VDIDCounts[0], "2");
    EXPECT_EQ(dialog.ImplementVDIDsUsing, 1);

    dialog.Answers[0] = CDefaultSettingsDlgLogic::kYes;
    dialog.SmallHostID = "10h";
    dialog.LargeHostID = "FFFEh";
    EXPECT_EQ(dialog.Store(), "Invalid value.  Must be in the range 0 to 65533 (FFFDh).");
    EXPECT_EQ(Messages("DiscoveryLogDontAsk"), 0u);
    EXPECT_EQ(Messages("SkipDownloadToUnusedPortsDontAsk"), 1u);
    EXPECT_EQ(Messages("SkipDownloadToUnusedPortsResponse"), 6u);
    EXPECT_EQ(Preference("DefaultSmallHostID"), 0x10u);
    EXPECT_EQ(Preference("DefaultLargeHostID"), 99u);

    dialog.LargeHostID = "100";
    dialog.VDIDCounts[0] = "3";
    EXPECT_EQ(dialog.Store(), "Invalid value.  Must be in the range 0 to 2.");
    dialog.VDIDCounts[0] = "1";
    dialog.ImplementVDIDsUsing = 2;
    EXPECT_EQ(dialog.Store(), "");
    EXPECT_EQ(Preference("DefaultLargeHostID"), 100u);
    EXPECT_EQ(Preference("NumSwitchVDIDs"), 1u);
    EXPECT_EQ(Preference("ImplementVDIDsUsing"), 2u);
}

TEST(DefaultPortDialog, EntriesItRefuses)
{
    struct Case
    {
        const char* text;
        const char* error;
        uint8_t port;
    } cases[] = {
        {"", "Please enter a default port value.", 0},
        {"  ", "Please enter a default port value.", 0},
        {"zz", "Invalid format for default port", 0},
        {"100h", "Invalid format for default port", 0}, // would be cut to port 0
        {"7", "", 7},
        {"ah", "", 10},
    };
    for (const Case& c : cases)
    {
        CDefaultPortDlgLogic dialog;
        dialog.Text = c.text;
        uint8_t port = 0;
        std::string error;
        EXPECT_EQ(dialog.Accept(port, error), *c.error == 0) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
    EXPECT_EQ(CDefaultPortDlgLogic(0x1F).Text, "1fh");
}

TEST_F(RouteWindow, SetDefaultPortReadsAndWritesTheSwitch)
{
    CDefaultPortCommand command{*CRioHal::GetInstance()};
    std::string shown;
    command.RunDialog = [&](CDefaultPortDlgLogic& dialog)
    {
        shown = dialog.Text;
        dialog.Text = "5";
        return true;
    };
    int refreshed = 0;
    command.RefreshPE = [&](const CPEPrimitive&) { ++refreshed; };
    ASSERT_TRUE(command.Run(m_model, PE(1))) << m_prompt.LastText();
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(PE(1).GetDefaultPort(), 5);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(m_target->WithFabric([](CSimFabric& f) { return f.PE(1).DefaultPort(); }), 5u);

    // A switch that does not answer the read gets no dialog.
    SetDeviceSilent(1, true);
    shown.clear();
    EXPECT_FALSE(command.Run(m_model, PE(1)));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(m_prompt.LastText(), "Unabled to read current default port setting.");
}
