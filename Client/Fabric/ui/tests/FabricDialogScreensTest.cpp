// The data-entry dialog and the port/quad map of a simulated CPS1848, as a user sees them.
#include "../../tests/FabricTestSupport.h"
#include "DataEntryDlg.h"
#include "DiscoveryEngine.h"
#include "IDTPortQuadDlg.h"
#include "IDTPortQuadDlgLogic.h"
#include "NumberNotation.h"
#include "RioHal.h"
#include "ScreenShot.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace
{
class FabricDialogScreens : public FabricFixture
{
};

// The host's ID asked before discovery: the prompt, the value in the default base, OK with an entry out
// of range keeps the dialog open, a good one is taken.
TEST_F(FabricDialogScreens, DataEntryTakesOnlyAValueInRange)
{
    SetDefaultBase(16);
    CDataEntryDlgLogic logic;
    logic.SetPrompt(
        "Please enter a small transport destination ID for the Host PE.  This value must be unique "
        "in the system and must be in the range 0 to 253 (FDh)");
    logic.SetLabel("Destination ID");
    logic.SetRange(0, 0xFD);
    logic.SetValue(0xFD);
    CDataEntryDlg dialog(logic, nullptr);
    EXPECT_EQ(dialog.Edit()->text().toStdString(), "FDh");
    EXPECT_FALSE(SaveScreen(dialog, "data-entry").empty());
    dialog.Edit()->setText(QStringLiteral("FEh"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(prompt.Texts().empty());
    dialog.Edit()->setText(QStringLiteral("12h"));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(logic.GetValue(), 0x12u);
}

// The map of the sample's CPS1848 read over the link: a row per port with its quad, lanes and state.
TEST_F(FabricDialogScreens, PortQuadMapListsTheSwitchsPorts)
{
    Serve(ReadSample("host-switch-endpoints.fab"));
    CNetworkModel model;
    CDiscovery engine{*CRioHal::GetInstance()};
    DiscoveryOptions options;
    options.Enumerate = options.NoLocks = true;
    ASSERT_EQ(engine.StandardDiscovery(false, options, model, nullptr), 0) << prompt.LastText();
    model.ActivePEs.GetAt(0)->IsConnected = true;
    CPEPrimitive* sw = nullptr;
    for (const auto& pe : model.ActivePEs)
        sw = pe->IsSwitch() ? pe.get() : sw;
    ASSERT_NE(sw, nullptr);
    const bool connected = true;
    CIDTPortQuadDlgLogic logic{*CRioHal::GetInstance()};
    ASSERT_TRUE(logic.SetTarget(model, *sw, connected, true));
    CIDTPortQuadDlg dialog(logic, nullptr);
    dialog.Refresh();
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 12);
    EXPECT_EQ(dialog.List()->topLevelItem(0)->text(2), "0-3");
    EXPECT_FALSE(SaveScreen(dialog, "port-quad-map").empty());
}
} // namespace
