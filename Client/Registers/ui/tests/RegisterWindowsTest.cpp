// The register tools' windows against the simulated fabric: each rendered once into a PNG, and the
// interactions that only the widgets have (the value field, the fixed-length hex editor, lazy tree rows).
#include "../../tests/ModuleLibraries.h"
#include "../../tests/SimulatedFabric.h"
#include "../../tests/TestLibrary.h"
#include "FindRegisterDlg.h"
#include "MemoryViewerDlgBar.h"
#include "NetBrowserDlgBar.h"
#include "PEList.h"
#include "RegisterDlg.h"
#include "RegisterInfoCache.h"
#include "RioHal.h"
#include "RoutingTable.h"
#include "ScreenShot.h"
#include "SettingsStore.h"
#include "ShortcutClashes.h"
#include "TWKHexEdit.h"
#include "TriggerDlg.h"
#include "WatchDlg.h"
#include "WatchList.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <numeric>

namespace
{
class RegisterWindows : public SimulatedFabric
{
protected:
    void SetUp() override
    {
        SimulatedFabric::SetUp();
        ListPEs(list, {"Tsi721 host", "CPS1848", "Endpoint"});
    }
    static void Type(QWidget* widget, const QString& text)
    {
        for (QChar ch : text)
        {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(widget, &press);
        }
    }

    CTestLibrary library;
    CPEList list;
};
} // namespace

TEST_F(RegisterWindows, TheRegisterEditorOnASwitchWritesWhatIsTyped)
{
    Fabric(
        [](CSimFabric& f)
        {
            f.PE(1).Write(0x15C, 0xC0000001, 0);
            return 0;
        });
    CModuleLibraries modules;
    CRegisterDlg dlg(*CRioHal::GetInstance(), modules, routes);
    dlg.SetConnectedFlag(&connected);
    EXPECT_EQ(ShortcutClashes(dlg).join("; ").toStdString(), "");
    CPEPrimitive& sw = *list.GetAt(1);
    for (int32_t reg : {4, 3}) // Port 0 Control CSR, Port 0 Error and Status CSR
    {
        prompt.QueueAnswer(IDYES);
        ASSERT_TRUE(dlg.OpenRegister("Port Registers", reg, 0, sw, kAccessRapidIO)) << prompt.LastText();
    }
    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(dlg.OpenRegister("Command and Status Registers", 3, -1, sw, kAccessRapidIO));
    dlg.Editor().SetCollapsed(2, true);
    const CRegister& control = *dlg.Editor().Entries()[0].Register;
    int32_t lockout = -1;
    for (int32_t f = 0; f < control.GetNumBitFields(); ++f)
        if (control.GetBitField(f)->GetName() == "Port Lockout")
            lockout = f;
    ASSERT_GE(lockout, 0);
    dlg.SelectField(0, lockout);
    ASSERT_TRUE(dlg.ValueField()->isEnabled());
    dlg.ValueField()->setText("1");
    emit dlg.ValueField()->textEdited("1");
    dlg.CommitPendingEdit();
    EXPECT_EQ(DeviceRegister(1, 0x15C), 0xC0000003u); // Port Lockout is bit 1 of the word
    dlg.SelectField(0, lockout);
    EXPECT_FALSE(SaveScreen(dlg, "register-editor").empty());
    EXPECT_EQ(dlg.windowTitle(), "Register Editor");
}

TEST_F(RegisterWindows, TheBrowserFillsOnExpansionAndKeepsItAcrossARefresh)
{
    CNetBrowserDlgBar bar(*CRioHal::GetInstance(), library, routes);
    bar.SetConnectedFlag(&connected);
    bar.Refresh(&list);
    QTreeView* tree = bar.Tree();
    auto expand = [tree](const QModelIndex& index)
    {
        if (tree->model()->canFetchMore(index))
            tree->model()->fetchMore(index); // what the view does when it lays out an expanded item
        tree->expand(index);
    };
    ASSERT_EQ(tree->model()->rowCount(), 3);
    EXPECT_EQ(library.requests, 0);
    QModelIndex sw = tree->model()->index(1, 0);
    expand(sw);
    QModelIndex registers = tree->model()->index(0, 0, sw);
    expand(registers);
    QModelIndex ports = tree->model()->index(1, 0, registers);
    expand(ports);
    expand(tree->model()->index(1, 0, ports));
    tree->setCurrentIndex(tree->model()->index(0, 0, tree->model()->index(1, 0, ports)));
    EXPECT_EQ(tree->currentIndex().data().toString().toStdString(), "Port 1 Control CSR");

    bar.Refresh(&list); // a view edit: expansion and selection stay
    EXPECT_EQ(tree->currentIndex().data().toString().toStdString(), "Port 1 Control CSR");
    EXPECT_TRUE(tree->isExpanded(tree->model()->index(1, 0)));

    bar.ShowFindDialog();
    bar.FindDialog()->TextBox()->setEditText("Component Tag");
    bar.FindDialog()->FindNext();
    EXPECT_EQ(bar.FindDialog()->StatusLine()->text(), "Found.");
    EXPECT_EQ(tree->currentIndex().data().toString().toStdString(), "Component Tag CSR");
    EXPECT_FALSE(SaveScreen(*bar.FindDialog(), "find-registers").empty());
}

TEST_F(RegisterWindows, TheBrowserOverTheSampleFabricNamesEveryPEsRegisters)
{
    // The PEs of host-switch-endpoints.fab as discovery leaves them in the map.
    struct Sample
    {
        uint16_t device, vendor;
        uint32_t type;
        const char* name;
        const char* symbol;
    };
    const Sample samples[] = {{0x80AB, 0x0038, CPEPrimitive::kBridge, "Tsi721", "br-reg"},
                              {0x0374, 0x0038, CPEPrimitive::kSwitch, "CPS1848", "sw-reg"},
                              {0x0001, 0x006A, CPEPrimitive::kProcessor, "Endpoint 0001h", "ep-reg"},
                              {0x0400, 0x000D, CPEPrimitive::kProcessor, "Endpoint 0400h", "ep-reg"},
                              {0x0012, 0x0002, CPEPrimitive::kProcessor, "Endpoint 0012h", "ep-reg"}};
    CPEList fabric;
    for (const Sample& sample : samples)
    {
        auto pe = std::make_unique<CPEPrimitive>();
        pe->SetID(fabric.GetCount());
        pe->DeviceID = sample.device;
        pe->VendorID = sample.vendor;
        pe->TypeFlags = sample.type;
        pe->CommonName = sample.name;
        pe->Symbol = sample.symbol;
        fabric.Append(std::move(pe));
    }
    fabric.GetAt(1)->GetOrCreateRoutingTable(0)->SetRoute(5, 3, CRouteEntry::kPortRoute, 0, false);
    CModuleLibraries modules;
    CNetBrowserDlgBar bar(*CRioHal::GetInstance(), modules, routes);
    bar.Refresh(&fabric);
    QTreeView* tree = bar.Tree();
    auto expand = [tree](const QModelIndex& index)
    {
        if (tree->model()->canFetchMore(index))
            tree->model()->fetchMore(index);
        tree->expand(index);
    };
    for (int row = 0; row < tree->model()->rowCount(); ++row)
    {
        QModelIndex pe = tree->model()->index(row, 0);
        expand(pe);
        QModelIndex registers = tree->model()->index(0, 0, pe);
        if (tree->model()->canFetchMore(registers))
            tree->model()->fetchMore(registers);
        EXPECT_GE(tree->model()->rowCount(registers), 4) << pe.data().toString().toStdString();
    }
    QModelIndex sw = tree->model()->index(1, 0);
    QModelIndex registers = tree->model()->index(0, 0, sw);
    expand(registers);
    QModelIndex csrs = tree->model()->index(1, 0, registers);
    expand(csrs);
    expand(tree->model()->index(1, 0, sw));
    expand(tree->model()->index(0, 0, tree->model()->index(1, 0, sw)));
    tree->setCurrentIndex(tree->model()->index(3, 0, csrs));
    EXPECT_EQ(tree->currentIndex().data().toString().toStdString(), "Component Tag CSR");
    EXPECT_FALSE(SaveScreen(bar, "network-browser").empty());
}

TEST_F(RegisterWindows, TheWatchWindowShowsItsItemsAndLog)
{
    CWatchList items;
    CWatchDlg dlg(*CRioHal::GetInstance(), items, routes);
    dlg.SetConnectedFlag(&connected);
    dlg.SetPEList(&list);
    EXPECT_EQ(ShortcutClashes(dlg).join("; ").toStdString(), "");
    dlg.AddWatchItem(WatchRequest{1, 0xFF, "Port 3 Error and Status CSR", "Port OK", 0x1B8, 1, 30, 30, 2});
    dlg.AddWatchItem(WatchRequest{1, 0xFF, "Component Tag CSR", "<All>", 0x6C, 32, 31, 0, 0});
    items.GetAt(0)->Log = CWatchItem::kLogAll;
    items.GetAt(0)->UpdatePeriod = 1;
    ASSERT_TRUE(dlg.Poller().SetEnabled(0, true));
    dlg.Poller().Tick();
    Fabric(
        [](CSimFabric& f)
        {
            f.SetLinkTrained(1, 3, false);
            return 0;
        });
    dlg.Poller().Tick();
    EXPECT_EQ(items.GetAt(0)->TriggerCount, 1);
    EXPECT_EQ(dlg.LogBox()->count(), 2);
    EXPECT_EQ(dlg.Table()->item(0, CWatchDlg::kEvents)->text(), "1");
    EXPECT_EQ(dlg.Table()->item(0, CWatchDlg::kNumber)->checkState(), Qt::Checked);
    EXPECT_FALSE(SaveScreen(dlg, "watch-window").empty());
}

// A right-click on an item's cell offers that column's choices, and the one picked changes that item only.
TEST_F(RegisterWindows, TheWatchWindowsCellPopupSetsTheItemClicked)
{
    const struct
    {
        CWatchDlg::Column column;
        QStringList offered;
        QString picked;
        std::function<bool(const CWatchList&)> took;
    } cases[] = {
        {CWatchDlg::kAction,
         {"&None", "Highlight &PE", "&Message Box", "&Beep"},
         "&Message Box",
         [](const CWatchList& l) { return l.GetAt(1)->ActionType == CWatchItem::kActionMessageBox; }},
        {CWatchDlg::kLog,
         {"&Off", "&Continuous", "&Trigger"},
         "&Trigger",
         [](const CWatchList& l) { return l.GetAt(1)->Log == CWatchItem::kLogTriggers; }},
        {CWatchDlg::kPeriod,
         {"&Low", "&Medium", "&High"},
         "&High",
         [](const CWatchList& l) { return l.GetAt(1)->UpdatePeriod == 1; }},
        {CWatchDlg::kNumber,
         {"&Toggle", "&Remove"},
         "&Remove",
         [](const CWatchList& l) { return l.GetCount() == 1 && l.GetAt(0)->RegOffset == 0x1B8; }},
    };
    for (const auto& c : cases)
    {
        CWatchList items;
        CWatchDlg dlg(*CRioHal::GetInstance(), items, routes);
        dlg.AddWatchItem(
            WatchRequest{1, 0xFF, "Port 3 Error and Status CSR", "Port OK", 0x1B8, 1, 30, 30, 2});
        dlg.AddWatchItem(WatchRequest{1, 0xFF, "Component Tag CSR", "<All>", 0x6C, 32, 31, 0, 0});
        const CWatchItem first = *items.GetAt(0);
        dlg.show();
        QWidget* port = dlg.Table()->viewport();
        const QPoint at = dlg.Table()->visualItemRect(dlg.Table()->item(1, c.column)).center();
        QStringList offered;
        QTimer::singleShot(0,
                           [&]
                           {
                               auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                               if (!popup)
                                   return;
                               for (QAction* action : popup->actions())
                                   offered << action->text();
                               for (QAction* action : popup->actions())
                                   if (action->text() == c.picked)
                                       action->trigger();
                               popup->close();
                           });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, port->mapToGlobal(at));
        QApplication::sendEvent(port, &event);
        EXPECT_EQ(offered, c.offered) << c.picked.toStdString();
        EXPECT_TRUE(c.took(items)) << c.picked.toStdString();
        EXPECT_EQ(items.GetAt(0)->ActionType, first.ActionType);
        EXPECT_EQ(items.GetAt(0)->Log, first.Log);
        EXPECT_EQ(items.GetAt(0)->UpdatePeriod, first.UpdatePeriod);
    }
}

TEST_F(RegisterWindows, TheMemoryViewerEditsAnEndpointsMemoryInPlace)
{
    std::vector<uint8_t> bytes(256);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    Probe().RioMemory().Write(0x10000, bytes.data(), bytes.size());
    CMemoryViewerDlgBar dlg(*CRioHal::GetInstance(), 1);
    EXPECT_EQ(dlg.windowTitle(), "Tarnwick Memory Window 1");
    dlg.SetTarget(2, 5);
    ASSERT_TRUE(dlg.Configure(0x10000, 0x100, true, 1, true, 16));
    CTWKHexEdit* hex = dlg.HexEdit();
    uint32_t length = 0;
    hex->GetData(&length);
    ASSERT_EQ(length, 0x100u);
    hex->setFocus();
    hex->Model().SetCaret(0xFF, CHexEditModel::Column::Hex);
    Type(hex, "5A");
    EXPECT_EQ(Probe().RioMemory().Read(0x100FF, 1), std::vector<uint8_t>{0x5A});
    Type(hex, "77"); // at the end of the block: nothing appended, nothing written past it
    hex->GetData(&length);
    EXPECT_EQ(length, 0x100u);
    EXPECT_EQ(Probe().RioMemory().Read(0x10100, 1), std::vector<uint8_t>{0});
    EXPECT_FALSE(dlg.Configure(0, 4097, true, 1, false, 0));
    EXPECT_EQ(dlg.windowTitle(), "Memory Editor - Node 3");
    EXPECT_FALSE(SaveScreen(dlg, "memory-viewer").empty());
}

TEST_F(RegisterWindows, TheTriggerDialogRefusesAnEmptyRangeAndStoresItsSettings)
{
    CWatchList items;
    CWatchDlg dlg(*CRioHal::GetInstance(), items, routes);
    dlg.AddWatchItem(WatchRequest{1, 0xFF, "Component Tag CSR", "<All>", 0x6C, 32, 31, 0, 0});
    CTriggerDlg* trigger = dlg.EditTrigger(0);
    ASSERT_NE(trigger, nullptr);
    trigger->Conditions()->setCurrentRow(7);
    EXPECT_TRUE(trigger->X2()->isEnabled());
    trigger->X1()->setText("9");
    trigger->X2()->setText("9");
    trigger->accept();
    EXPECT_EQ(prompt.LastText(), "X2 must be larger than X1");
    EXPECT_TRUE(trigger->isVisible());
    EXPECT_FALSE(SaveScreen(*trigger, "trigger-settings").empty());
    trigger->X2()->setText("Ch");
    trigger->accept();
    EXPECT_EQ(items.GetAt(0)->ConditionType, 7);
    EXPECT_EQ(items.GetAt(0)->Param2, 12u);
    EXPECT_EQ(dlg.Table()->item(0, CWatchDlg::kTrigger)->text().toStdString(), "9h < BF < Ch");
}

TEST_F(RegisterWindows, EditAllLikeThisOpensTheRegisterOfEverySet)
{
    CNetBrowserDlgBar bar(*CRioHal::GetInstance(), library, routes);
    CRegisterDlg registers(*CRioHal::GetInstance(), library, routes);
    bar.SetRegisterDlg(&registers);
    bar.Refresh(&list);
    BrowserNode& sw = *bar.Model().FindPENode(1);
    std::vector<BrowserNode*> all = bar.Model().RegistersUnder(sw);
    auto control =
        std::find_if(all.begin(), all.end(), [](BrowserNode* n) { return n->text == "Port 1 Control CSR"; });
    ASSERT_NE(control, all.end());
    bar.EditAllLikeThis(**control);
    ASSERT_EQ(registers.Editor().Entries().size(), 2u);
    EXPECT_EQ(registers.Editor().Entries()[0].DisplayName(), "Port 0 Control CSR");
    EXPECT_EQ(registers.Editor().Entries()[1].DisplayName(), "Port 1 Control CSR");
}
