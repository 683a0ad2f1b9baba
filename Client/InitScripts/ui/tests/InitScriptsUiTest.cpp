// The generator's window and the EEPROM dialogs driven through their widgets, the PE menu's commands,
// and a picture of each window.
#include "CommandTable.h"
#include "ConnectI2CEEPROM.h"
#include "ContextMenuChoice.h"
#include "EepromAddrDlg.h"
#include "EepromPlugins.h"
#include "EepromTypeList.h"
#include "EepromTypeSelectDlg.h"
#include "I2CAccess.h"
#include "InitScriptTestSupport.h"
#include "InitScriptTools.h"
#include "MenuTexts.h"
#include "NetInitScriptGenDlg.h"
#include "RegisterInfoCache.h"
#include "RioHal.h"
#include "ScreenShot.h"
#include "SettingsStore.h"
#include "SimI2cBus.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

namespace
{

// host (node 1) -- switch (node 2) -- endpoint (node 3), the endpoint with the test register library.
class InitScriptsUi : public MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        CPEPrimitive& host = Pe(CPEPrimitive::kProcessor, 1, 1, 0x006A, 0x0001, "Host");
        CPEPrimitive& sw = Pe(CPEPrimitive::kSwitch, 0xFF, 4, 0x000D, 0x0574, "Tsi574");
        sw.UsesDestID = false;
        ep = &Pe(CPEPrimitive::kProcessor, 2, 1, 0x1234, 0x0002, "Ep");
        ep->OrigShortDestID = 0xFF;
        ep->RegisterValues.AddOffsetValue(0x6C, 0xCAFE, false);
        (void)host;
        Connect(model.ActiveConnections, 0, 0, 1, 0);
        Connect(model.ActiveConnections, 1, 1, 2, 0);
        sw.Ports[1].SpeedMHz = 3125;
        CRoutingTable* table = sw.GetOrCreateRoutingTable(0);
        table->SetRoute(1, 0, 3, 0, false);
        table->SetRoute(2, 1, 3, 0, false);
    }
    CPEPrimitive& Pe(uint32_t type, uint16_t id, int32_t ports, uint16_t vendor, uint16_t device,
                     const char* name)
    {
        return AddNamedPE(model.ActivePEs, type, id, ports, vendor, device, name);
    }
    int32_t Item(const std::string& text, int32_t node) const
    {
        const auto& items = logic.Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].text == text && items[i].nodeId == node)
                return int32_t(i);
        return -1;
    }

    CNetworkModel model;
    CPEPrimitive* ep = nullptr;
    EndpointLibrary library;
    CNetInitScriptGenDlgLogic logic{library};
};
} // namespace

TEST_F(InitScriptsUi, TheGeneratorMakesTheScriptOfTheMap)
{
    logic.SetParameters(CNetInitScriptGenDlgLogic::kScript, nullptr, &model.ActivePEs,
                        &model.ActiveConnections);
    CNetInitScriptGenDlg dialog(logic);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Network Initialization Script Generator");
    EXPECT_FALSE(dialog.SaveButton()->isVisible());
    EXPECT_EQ(dialog.Tabs()->count(), 2);

    // Clearing the endpoint's registers clears everything below; the component tag is checked again.
    const int32_t registers = Item("Registers", 2);
    const int32_t tag = Item("Component Tag CSR", 2);
    ASSERT_GE(registers, 0);
    ASSERT_GE(tag, 0);
    dialog.TreeItem(registers)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(dialog.TreeItem(tag)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(dialog.TreeItem(Item("Port 1 Control CSR", 2))->checkState(0), Qt::Unchecked);
    dialog.TreeItem(tag)->setCheckState(0, Qt::Checked);

    dialog.HostEdit()->setText("1");
    dialog.GenerateButton()->click();
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 0);
    const QString script = dialog.Output()->toPlainText();
    EXPECT_TRUE(script.startsWith("SETDEST Vendor:6Ah Device:1h Dest:FFFFFFFFh Hop:0h ShortID:1h"))
        << script.toStdString();
    EXPECT_TRUE(script.contains("MAINTW Vendor:1234h Device:2h Dest:2h Hop:1h Offset:6Ch Value:CAFEh\n"))
        << script.toStdString();
    dialog.CopyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), script);
    EXPECT_FALSE(SaveScreen(dialog, "init-script-generator").empty());

    // With every register asked for, the errors show.
    dialog.TreeItem(registers)->setCheckState(0, Qt::Checked);
    dialog.GenerateButton()->click();
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 1);
    EXPECT_TRUE(dialog.Output()->toPlainText().endsWith("errors.\n"));
    dialog.Tabs()->setCurrentIndex(0);
    EXPECT_TRUE(dialog.Output()->toPlainText().startsWith("SETDEST"));
}

TEST_F(InitScriptsUi, SaveRegisterValuesShowsOnlyItsOwnControls)
{
    logic.SetParameters(CNetInitScriptGenDlgLogic::kRegisterValues, ep, &model.ActivePEs,
                        &model.ActiveConnections);
    CNetInitScriptGenDlg dialog(logic);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Save Register Values");
    EXPECT_EQ(dialog.SaveButton()->text(), "Save Register Values");
    EXPECT_TRUE(dialog.SaveButton()->isVisible());
    const QWidget* hidden[] = {dialog.GenerateButton(), dialog.HostEdit(),      dialog.Format(),
                               dialog.Comments(),       dialog.PreInitialize(), dialog.SaveScriptButton(),
                               dialog.CopyButton()};
    for (const QWidget* widget : hidden)
        EXPECT_FALSE(widget->isVisible());
    EXPECT_FALSE(dialog.ExcludeReadOnly()->isChecked());
    EXPECT_EQ(dialog.Tree()->topLevelItemCount(), 1);
    EXPECT_FALSE(SaveScreen(dialog, "save-register-values").empty());
}

TEST_F(InitScriptsUi, TheTypeSelectionRemembersTheChosenType)
{
    {
        CEepromTypeSelectDlg dialog(EepromTypeList(), true);
        dialog.show();
        EXPECT_EQ(dialog.OkButton()->text(), "Next");
        ASSERT_EQ(dialog.List()->topLevelItemCount(), 11);
        EXPECT_EQ(dialog.List()->topLevelItem(10)->text(1), "AT24C64");
        EXPECT_EQ(dialog.List()->topLevelItem(10)->text(3), "32");
        dialog.OkButton()->click();
        EXPECT_EQ(m_prompt.LastText(), "Please select an EEPROM Device");
        EXPECT_TRUE(dialog.isVisible());
        dialog.List()->setCurrentItem(dialog.List()->topLevelItem(10));
        EXPECT_FALSE(SaveScreen(dialog, "eeprom-type-select").empty());
        dialog.OkButton()->click();
        ASSERT_TRUE(dialog.Chosen());
        EXPECT_EQ(dialog.Chosen()->size, 8192u);
    }
    std::string stored;
    ReadRegString("Preferences", "DefaultI2Cchip", "", stored, HIVE_USER);
    EXPECT_EQ(stored, "AT24C64");
    CEepromTypeSelectDlg again(EepromTypeList(), false);
    EXPECT_EQ(again.OkButton()->text(), "OK");
    EXPECT_EQ(again.List()->currentItem(), again.List()->topLevelItem(10));
}

TEST_F(InitScriptsUi, TheAddressDialogRemembersTheAddress)
{
    {
        CEepromAddrDlg dialog;
        dialog.show();
        EXPECT_TRUE(dialog.Button(0)->isChecked());
        EXPECT_EQ(dialog.Button(3)->text(), "53h");
        dialog.Button(3)->click();
        EXPECT_FALSE(SaveScreen(dialog, "eeprom-address").empty());
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.Address(), 0x53);
    }
    CEepromAddrDlg again;
    EXPECT_TRUE(again.Button(3)->isChecked());
}

TEST_F(InitScriptsUi, ThePEMenuOffersTheEepromCommandsTheDeviceSupports)
{
    WriteRegString("Directories", "EEPROM_DLLs", TARNWICK_EEPROM_PLUGINS, HIVE_USER);
    CEepromPlugins::GetInstance().UnloadAll();
    QWidget frame;
    ViewContext context;
    CInitScriptTools tools(&frame, *CRioHal::GetInstance(), *CRegisterInfoCache::GetInstance(),
                           CEepromPlugins::GetInstance(), model, {.context = [&context] { return context; }});
    CCommandTable table(&frame);
    tools.DeclareCommands(table);
    const auto menu = [&]
    {
        QMenu popup;
        tools.AddMenuCommands(ContextMenuChoice::kPEMenu, &popup, table);
        return MenuTexts(popup);
    };
    context.PE = 1; // the Tsi574: a Veskor image, its EEPROM through its I2C master
    EXPECT_EQ(menu(), (QStringList{"Set EEPROM Device Type...", "Connect to EEPROM via I2C Cable...",
                                   "Create Device Initialization EEPROM Image...", "Read EEPROM Image...",
                                   "Write EEPROM Image...", "Save Registers..."}));
    context.PE = 2; // an endpoint no plug-in serves
    EXPECT_EQ(menu(),
              (QStringList{"Set EEPROM Device Type... (off)", "Connect to EEPROM via I2C Cable...",
                           "Create Device Initialization EEPROM Image... (off)", "Read EEPROM Image... (off)",
                           "Write EEPROM Image... (off)", "Save Registers..."}));
    ASSERT_NE(table.Find(CInitScriptTools::kCreateScript), nullptr);
    CCommandTable::UpdateAction(table.Find(CInitScriptTools::kCreateScript));
    EXPECT_TRUE(table.Find(CInitScriptTools::kCreateScript)->isEnabled());
    CEepromPlugins::GetInstance().UnloadAll();
}

TEST_F(InitScriptsUi, TheI2CConnectionListsThePodsChannels)
{
    CSimI2cBus bus;
    bus.AddChannel("TWK JTAG/I2C Pod B", 0x0101);
    bus.AddChannel("Tsi721EVB JTAG/I2C B", 0x0102);
    CI2CAccess access(bus);
    WriteRegDword("Preferences", "I2C_EEPROMAddress", 2, HIVE_USER);
    CConnectI2CEEPROM dialog(access, false);
    dialog.show();
    EXPECT_EQ(dialog.OkButton()->text(), "Connect");
    ASSERT_EQ(dialog.Pods()->count(), 2);
    EXPECT_EQ(dialog.Pods()->item(1)->text(), "Tsi721EVB JTAG/I2C B\t1");
    EXPECT_TRUE(dialog.Address(2)->isChecked());
    dialog.OkButton()->click();
    EXPECT_EQ(m_prompt.LastText(), "Please select an I2C pod");
    dialog.Pods()->setCurrentRow(1);
    dialog.Address(5)->click();
    EXPECT_FALSE(SaveScreen(dialog, "connect-i2c-eeprom").empty());
    dialog.OkButton()->click();
    ASSERT_TRUE(dialog.Chosen());
    EXPECT_EQ(*dialog.Chosen(), std::make_pair(uint16_t(1), uint8_t(0x55)));
    EXPECT_EQ(ReadRegDword("Preferences", "I2C_EEPROMAddress", 0, HIVE_USER), 5u);
    EXPECT_EQ(CConnectI2CEEPROM(access, true).OkButton()->text(), "Next");
}
