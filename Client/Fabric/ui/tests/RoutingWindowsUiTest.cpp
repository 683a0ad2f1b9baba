// The routing table editor and pop-up, the multicast dialog and the port speed dialog drawn over a
// small map: a switch with an endpoint on port 1 and a Null PE on port 2.
#include "CommandTable.h"
#include "ConnectionPrimitive.h"
#include "ContextMenuChoice.h"
#include "FabricTools.h"
#include "MulticastDlg.h"
#include "NetworkModel.h"
#include "NumberNotation.h"
#include "ParametersDlg.h"
#include "PortSpeedDlg.h"
#include "Preferences.h"
#include "RioHal.h"
#include "RoutingTableDlg.h"
#include "RoutingTableEditor.h"
#include "ScreenShot.h"
#include "ScriptedPrompt.h"
#include "ShortcutClashes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{
class RoutingWindowsUi : public ::testing::Test
{
protected:
    RoutingWindowsUi()
    {
        SetDefaultBase(16);
        sw = AddPE(CPEPrimitive::kSwitch, "Switch 1");
        sw->NumLocalPorts = 8;
        sw->HasPerPortRoutingTables = true;
        sw->Multicast.SetCaps(true, false, false, true, 8, 4, false);
        AddLink(*sw, 1, *AddPE(CPEPrimitive::kProcessor, "Endpoint"));
        AddLink(*sw, 2, *AddPE(CPEPrimitive::kNull, ""));
        CRoutingTable* table = sw->GetOrCreateRoutingTable(0);
        table->SetRoute(5, 3, CRouteEntry::kPortRoute, 0, false);
        table->SetRoute(0x20, 1, CRouteEntry::kMulticastRoute, 0, false);
        table->SetRoute(0x30, 2, CRouteEntry::kSpecialRoute, 2, false);
    }
    ~RoutingWindowsUi() override { SetDefaultBase(16); }

    CPEPrimitive* AddPE(uint32_t type, const char* name)
    {
        auto pe = std::make_unique<CPEPrimitive>();
        pe->SetID(model.ActivePEs.GetCount());
        pe->TypeFlags = type;
        pe->CommonName = name;
        pe->NumLocalPorts = 1;
        CPEPrimitive* at = pe.get();
        model.ActivePEs.Add(std::move(pe));
        return at;
    }
    void AddLink(const CPEPrimitive& a, int32_t port, const CPEPrimitive& b)
    {
        auto c = std::make_unique<CConnectionPrimitive>();
        c->SetID(model.ActiveConnections.GetCount());
        c->PE1 = a.GetID();
        c->PE1Port = port;
        c->PE2 = b.GetID();
        c->PE1Type = a.TypeFlags;
        c->PE2Type = b.TypeFlags;
        model.ActiveConnections.Add(std::move(c));
    }

    CScriptedPrompt prompt;
    CNetworkModel model;
    CPEPrimitive* sw = nullptr;
    bool connected = false;
};
} // namespace

TEST_F(RoutingWindowsUi, EditorListsTheChosenPortsTable)
{
    CRoutingTableEditor editor(*CRioHal::GetInstance(), model, sw, connected, nullptr);
    auto* list = editor.findChild<QTreeWidget*>();
    auto* tables = editor.findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(tables->count(), 8);
    EXPECT_EQ(tables->itemText(7), "Port 7");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Port Route");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "5h");
    EXPECT_EQ(list->topLevelItem(2)->text(0), "Special 2");
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_FALSE(SaveScreen(editor, "routing-table-editor").empty());
    tables->setCurrentIndex(4);
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST_F(RoutingWindowsUi, PopupShowsRoutesRedWhileModified)
{
    CRoutingTableDlg popup(nullptr);
    sw->GetRoutingTable(0)->SetModified();
    popup.SetRoutingTable(sw->GetRoutingTable(0), "Port 0", uint8_t(7));
    ASSERT_EQ(popup.List()->count(), 4);
    EXPECT_EQ(popup.List()->item(1)->text(), "  5h >> 3");
    EXPECT_EQ(popup.List()->item(1)->foreground().color(), QColor(255, 0, 0));
    EXPECT_FALSE(SaveScreen(popup, "routing-table-window").empty());
}

TEST_F(RoutingWindowsUi, MulticastDialogShowsMasksAndPorts)
{
    CMulticastDlg dlg(*CRioHal::GetInstance(), model, *sw, connected, nullptr);
    EXPECT_EQ(dlg.windowTitle(), "Switch 1 - Multicast Configuration Dialog");
    EXPECT_EQ(ShortcutClashes(dlg).join("; ").toStdString(), "");
    ASSERT_TRUE(dlg.Logic().Add("20h"));
    ASSERT_TRUE(dlg.Logic().Add("21h"));
    dlg.Logic().SelectConnected();
    dlg.Logic().ChooseMask(0);
    auto lists = dlg.findChildren<QListWidget*>();
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[1]->item(1)->text(), "Port 1    Connected");
    EXPECT_EQ(lists[1]->item(2)->text(), "Port 2    (Not Connected)");
    auto* masks = dlg.findChild<QComboBox*>();
    masks->setCurrentIndex(1);
    masks->setCurrentIndex(0);
    ASSERT_EQ(lists[0]->count(), 2);
    EXPECT_EQ(lists[0]->item(1)->text(), "21h");
    EXPECT_TRUE(lists[1]->item(1)->isSelected());
    EXPECT_FALSE(lists[1]->item(2)->isSelected());
    EXPECT_FALSE(SaveScreen(dlg, "multicast-dialog").empty());
    static_cast<QDialog&>(dlg).accept();
    EXPECT_EQ(sw->Multicast.GetMaskCount(), 1);
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(RoutingWindowsUi, PortSpeedDialogOpensAtTheCurrentSpeed)
{
    CPortSpeedDlgLogic logic{*CRioHal::GetInstance()};
    ASSERT_TRUE(logic.SetTarget(model, sw->GetID(), 1, 1, 0, connected));
    CPortSpeedDlg dlg(logic, nullptr);
    EXPECT_EQ(dlg.windowTitle(), "Set Port Speed - Port 1 of Node 1");
    ASSERT_NE(dlg.Speeds()->checkedButton(), nullptr);
    EXPECT_EQ(dlg.Speeds()->checkedButton()->text(), "1.25");
    EXPECT_FALSE(dlg.AlsoPartner()->isHidden());
    dlg.Speeds()->button(5000)->click();
    EXPECT_EQ(logic.Speed(), 5000u);
    EXPECT_FALSE(SaveScreen(dlg, "port-speed-dialog").empty());
}

// The PE menu of a switch offers the editor and the multicast dialog; the connection menu the pop-up
// of the end's port table and the port speed dialog.
TEST_F(RoutingWindowsUi, MenusOfferTheWindows)
{
    QWidget frame;
    ViewContext context;
    context.PE = sw->GetID();
    context.Connection = 0;
    CFabricTools tools(
        &frame, model, *CRioHal::GetInstance(), *CPreferences::GetInstance(), [&context] { return context; },
        [] { return false; });
    CCommandTable table(&frame);
    tools.DeclareCommands(table);
    auto texts = [&](int32_t menu)
    {
        QMenu popup;
        tools.AddMenuCommands(menu, &popup, table);
        QStringList out;
        for (QAction* a : popup.actions())
            if (!a->isSeparator())
                out << a->text();
        return out;
    };
    EXPECT_EQ(texts(ContextMenuChoice::kPEMenu),
              (QStringList{"Routing Table &Edit...", "Multicast &Configure...",
                           "Multicast &Download to Target", "Configure VDIDs...", "Update PE"}));
    EXPECT_EQ(texts(ContextMenuChoice::kConnectionMenu),
              (QStringList{"&Routing Table...", "Set Port Speed..."}));
    sw->GetOrCreateRoutingTable(1)->SetRoute(9, 4, CRouteEntry::kPortRoute, 0, false);
    ASSERT_TRUE(table.Execute(CFabricTools::kConnectionRoutingTable));
    EXPECT_EQ(tools.RoutingTableWindow().List()->item(0)->text(), "  9h >> 4");
    context.PE = 1; // an endpoint: its VDIDs only
    EXPECT_EQ(texts(ContextMenuChoice::kPEMenu), (QStringList{"Configure VDIDs...", "Update PE"}));
    context.PE = -1;
    EXPECT_TRUE(texts(ContextMenuChoice::kPEMenu).isEmpty());
}

// The time-outs as the preferences hold them; a refused value keeps the dialog open with its edit
// focused.
TEST_F(RoutingWindowsUi, ParametersDialogRefusesTooLargeTimeouts)
{
    CParametersDlgLogic logic(0xFFFF, 0x100);
    CParametersDlg dlg(logic, nullptr);
    dlg.show();
    EXPECT_EQ(dlg.ResponseEdit()->text(), "00FFFFh");
    dlg.ResponseEdit()->setText("1000000h");
    static_cast<QDialog&>(dlg).accept();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(prompt.LastText(), "Invalid port response timeout value.  Minimum 0, Maximum FFFFFFh");
    dlg.ResponseEdit()->setText("FFFFFFh");
    static_cast<QDialog&>(dlg).accept();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(logic.ResponseTimeout(), 0xFFFFFFu);
}
