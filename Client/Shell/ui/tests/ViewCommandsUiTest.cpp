// The network view's route window and the default settings dialog on screen.
#include "ChildView.h"
#include "DrawnLink.h"

#include "DefaultPortDlg.h"
#include "DefaultPortDlgLogic.h"
#include "DefaultSettingsDlg.h"
#include "DeviceCatalog.h"
#include "DrawPE.h"
#include "DrawPEConn.h"
#include "MapDefaults.h"
#include "NetworkModel.h"
#include "Preferences.h"
#include "RioHal.h"
#include "RoutingTable.h"
#include "ScreenShot.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "ShowRouteDlg.h"
#include "UndoHistory.h"
#include "ViewHost.h"
#include "ViewTestSupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The frame as the view sees it, with the route window where the frame keeps it.
class RouteHost : public ModelViewHost
{
public:
    void ShowRouteDialog(int32_t first, int32_t second, bool visible) override
    {
        if (!visible)
        {
            if (Dialog)
                Dialog->hide();
            return;
        }
        if (!Dialog)
            Dialog = std::make_unique<CShowRouteDlg>(nullptr);
        Dialog->SetPEs(Model, first, second, [this] { ++Repaints; });
        Dialog->show();
    }

    std::unique_ptr<CShowRouteDlg> Dialog;
    int Repaints = 0;
};

// Every PE but a switch answers to its destination ID.
CPEPrimitive& AddPE(CNetworkModel& model, const char* name, const char* symbol, uint32_t type, uint16_t id,
                    IntPoint at)
{
    CPEPrimitive& pe = AddPicturedPE(model, name, symbol, type, id, at);
    pe.UsesDestID = type != CPEPrimitive::kSwitch;
    return pe;
}

// A host and three endpoints around a switch; endpoint 3 also answers to 20h, which the switch routes.
void RouteMap(CNetworkModel& model)
{
    AddPE(model, "Switch", "sw-reg", CPEPrimitive::kSwitch, 0xFF, {320, 240});
    AddPE(model, "Host", "ep-reg", CPEPrimitive::kProcessor, 1, {120, 100});
    AddPE(model, "Endpoint 2", "ep-reg", CPEPrimitive::kProcessor, 2, {520, 100});
    CPEPrimitive& ep3 = AddPE(model, "Endpoint 3", "ep-reg", CPEPrimitive::kProcessor, 3, {520, 380});
    ep3.VDID_NumShortIDs = 1;
    ep3.VDID_ShortIDs = {0x20, 0};
    AddPE(model, "Endpoint 4", "ep-reg", CPEPrimitive::kProcessor, 4, {120, 380});
    for (int pe = 1; pe <= 4; ++pe)
        AddDrawnLink(model, 0, pe - 1, pe);
    CRoutingTable& table = *model.ActivePEs.GetAt(0)->GetOrCreateRoutingTable(0);
    for (uint16_t id = 1; id <= 4; ++id)
        table.SetRoute(id, uint8_t(id - 1), 3, 0, false);
    table.SetRoute(0x20, 2, 3, 0, false);
    model.SelectView(CMapView::kExpandedView);
    model.UpdateLabels();
}
} // namespace

TEST(RouteDisplay, FollowsTheSelectionAndDrawsTheChosenRoute)
{
    MapDefaults::Get().View.VisualRoutes = true;
    RouteHost host;
    RouteMap(host.Model);
    CChildView view(host, nullptr);
    view.setMinimumSize(690, 530);
    view.resize(700, 540);
    view.UpdateMapSize();

    // The host, then endpoint 3 with Shift: two PEs, one with a secondary ID.
    auto click = [&](IntPoint map, bool shift)
    {
        const IntPoint at = view.Logic().ToWindow(map);
        view.Logic().LeftButtonDown(at, shift);
        view.Logic().LeftButtonUp(at, shift);
    };
    click({120, 100}, false);
    click({520, 380}, true);
    ASSERT_NE(host.Dialog, nullptr);
    ASSERT_TRUE(host.Dialog->isVisible());
    EXPECT_EQ(host.Dialog->LeftList()->count(), 1);
    EXPECT_FALSE(host.Dialog->LeftList()->isEnabled());
    ASSERT_EQ(host.Dialog->RightList()->count(), 2);
    EXPECT_EQ(host.Dialog->RightList()->item(1)->text(), "20h (Virtual)");
    EXPECT_EQ(host.Dialog->RightList()->item(1)->data(Qt::UserRole).toInt(), 0x20);

    // Choosing the secondary ID traces the route the switch gives it: out of port 2, to endpoint 3.
    host.Dialog->RightList()->setCurrentRow(1);
    EXPECT_EQ(host.Dialog->Logic().Right().DestID, 0x20);
    const auto* toEp3 = dynamic_cast<const CDrawPEConn*>(host.Model.CurrentEdges().FindByConnection(2));
    ASSERT_NE(toEp3, nullptr);
    EXPECT_TRUE(toEp3->ForwardRoute);
    EXPECT_GE(host.Repaints, 2);
    view.Repaint();
    ASSERT_FALSE(SaveScreen(view, "map-visual-route").empty());
    ASSERT_FALSE(SaveScreen(*host.Dialog, "route-display").empty());

    // One PE selected: the window goes.
    click({520, 100}, false);
    EXPECT_FALSE(host.Dialog->isVisible());
    MapDefaults::Get() = MapDefaults{};
}

TEST(DefaultSettingsDialog, ShowsTheStoredAnswersAndKeepsOpenOnABadEntry)
{
    QTemporaryDir folder;
    qputenv("TARNWICK_CONFIG_HOME", folder.path().toUtf8());
    ResetSettingsStore();
    WriteRegDword("Messages", "DiscoveryLogDontAsk", 1, HIVE_USER);
    WriteRegDword("Messages", "DiscoveryLogResponse", 6, HIVE_USER);
    {
        CScriptedPrompt prompt;
        CDefaultSettingsDlg dialog(nullptr);
        EXPECT_EQ(dialog.AnswerGroup(5)->checkedId(), 6);
        EXPECT_EQ(dialog.AnswerGroup(0)->checkedId(), 0);
        ASSERT_FALSE(SaveScreen(dialog, "default-settings").empty());
        dialog.LargeHostEdit()->setText("FFFEh");
        dialog.show();
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(prompt.LastText(), "Invalid value.  Must be in the range 0 to 65533 (FFFDh).");
        dialog.LargeHostEdit()->setText("FFF0h");
        dialog.accept();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(ReadRegDword("Preferences", "DefaultLargeHostID", 0, HIVE_USER), 0xFFF0u);
    }
    qunsetenv("TARNWICK_CONFIG_HOME");
    ResetSettingsStore();
}

// The switch's default port in its dialog, "%lxh"; a port wider than a byte keeps the dialog open with
// its message, a good one closes it.
TEST(DefaultPortDialog, ShowsThePortAndTakesOnlyAByte)
{
    CScriptedPrompt prompt;
    CDefaultPortDlgLogic logic(0x12);
    CDefaultPortDlg dialog(logic, nullptr);
    EXPECT_EQ(dialog.PortEdit()->text().toStdString(), "12h");
    EXPECT_FALSE(SaveScreen(dialog, "default-port").empty());
    dialog.PortEdit()->setText(QStringLiteral("100h"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompt.LastText(), "Invalid format for default port");
    dialog.PortEdit()->setText(QStringLiteral("7"));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
}
