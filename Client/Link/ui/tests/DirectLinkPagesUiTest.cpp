#include "../../tests/SimulatedDirectLinks.h"
#include "../../tests/SimulatedPod.h"
#include "../../tests/TempSettings.h"
#include "ConnectDlgEx.h"
#include "ConnectI2C.h"
#include "ConnectJTAG.h"
#include "ConnectPCIE.h"
#include "I2CAccess.h"
#include "JTAGDefineDevicesDlg.h"
#include "JTAGDefineDevicesDlgLogic.h"
#include "JtagAccess.h"
#include "ScreenShot.h"
#include "ScriptedPrompt.h"
#include "SimDriver.h"
#include "SimFabric.h"
#include "SimI2cBus.h"
#include "SimTsi721Api.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
// The connection dialog over the simulated pod (a Tsi578 and a Tsi721 on its chain, its I2C channel)
// and the simulated bridge, shown without a modal loop.
class DirectLinkPagesUi : public ::testing::Test, protected SimulatedDirectLinks
{
protected:
    DirectLinkPagesUi()
    {
        PlugInTsiPod();
        jtag.SetDeviceNamer([](uint16_t device, uint16_t) { return device == 0x80AB ? "Tsi721" : ""; });
    }
    std::unique_ptr<CConnectDlgEx> Open(int tab)
    {
        auto dialog = std::make_unique<CConnectDlgEx>(ConnectPreferences{}, std::vector<int32_t>{1}, nullptr,
                                                      jtag, i2c, bridge);
        dialog->show();
        dialog->Tabs()->setCurrentIndex(tab);
        return dialog;
    }
};

TEST_F(DirectLinkPagesUi, TheJtagPageListsThePodsDevicesAndConnectsToTheChosenOne)
{
    auto dialog = Open(CONNECT_TAB_JTAG);
    QTreeWidget* devices = dialog->JTAGPage()->Devices();
    ASSERT_EQ(devices->topLevelItemCount(), 2);
    EXPECT_EQ(devices->topLevelItem(1)->text(4), "Tsi721");
    EXPECT_FALSE(dialog->JTAGPage()->Message()->isVisible());
    EXPECT_FALSE(SaveScreen(*dialog, "connect-jtag").empty());
    dialog->ConnectButton()->click();
    EXPECT_TRUE(dialog->isVisible()); // no row chosen: a beep
    EXPECT_EQ(prompt.BeepCount(), 1);
    devices->setCurrentItem(devices->topLevelItem(1));
    dialog->ConnectButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->DialogKind(), 6);
    EXPECT_EQ(dialog->Parameter(), 1u);
}

// "Define Unsupported Devices": a device added and OK stores it, and the pod is opened again.
TEST_F(DirectLinkPagesUi, DefiningDevicesReopensThePod)
{
    auto dialog = Open(CONNECT_TAB_JTAG);
    const uint32_t opens = CSimDriver::Instance().pods[0]->opens;
    const auto previous = CConnectJTAG::SetDefineRunner(
        [](QWidget* parent, CJTAGDefineDevicesDlgLogic& logic)
        {
            CJTAGDefineDevicesDlg define(logic, parent);
            define.show();
            define.NameEdit()->setText("Board FPGA");
            define.IdEdit()->setText("1ABCD093h");
            define.IrLengthEdit()->setText("6");
            define.AddButton()->click();
            EXPECT_EQ(define.List()->topLevelItemCount(), 1);
            EXPECT_EQ(define.List()->topLevelItem(0)->text(1), "ABCD093h");
            EXPECT_FALSE(define.UpdateButton()->isEnabled());
            define.List()->setCurrentItem(define.List()->topLevelItem(0));
            EXPECT_FALSE(SaveScreen(define, "jtag-unsupported-devices").empty());
            define.accept();
            return true;
        });
    dialog->JTAGPage()->DefineButton()->click();
    CConnectJTAG::SetDefineRunner(previous);
    EXPECT_GT(CSimDriver::Instance().pods[0]->opens, opens);
    EXPECT_EQ(ReadRegDword("JtagDeviceList", "NumDevices", 0, HIVE_USER), 1u);
    EXPECT_EQ(dialog->JTAGPage()->Devices()->topLevelItemCount(), 2);
}

TEST_F(DirectLinkPagesUi, TheI2CPageTakesItsAddressAndAddressing)
{
    auto dialog = Open(CONNECT_TAB_I2C);
    CConnectI2C& page = *dialog->I2CPage();
    ASSERT_EQ(page.Channels()->count(), 1);
    page.Address()->setText("80h");
    EXPECT_FALSE(SaveScreen(*dialog, "connect-i2c").empty());
    dialog->ConnectButton()->click();
    EXPECT_EQ(prompt.LastText(), "Address out of range.");
    page.Addressing()->button(1)->click();
    page.DeviceClass()->setCurrentIndex(1);
    dialog->ConnectButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->DialogKind(), 8);
    EXPECT_EQ(dialog->Parameter(), 0x80u << 16 | 0 << 8 | 2);
}

TEST_F(DirectLinkPagesUi, ThePciePageShowsTheBoardOrWhyThereIsNone)
{
    auto dialog = Open(CONNECT_TAB_PCIE);
    QListWidget* boards = dialog->PCIEPage()->Boards();
    ASSERT_EQ(boards->count(), 1);
    EXPECT_EQ(boards->item(0)->text(), "Tsi721 RapidIO/PCIe Bridge 0");
    EXPECT_FALSE(SaveScreen(*dialog, "connect-pcie").empty());
    dialog->ConnectButton()->click();
    EXPECT_EQ(dialog->DialogKind(), 9);

    bridge.SetAvailable(false);
    auto without = Open(CONNECT_TAB_PCIE);
    EXPECT_EQ(without->PCIEPage()->Boards()->count(), 0);
    EXPECT_TRUE(without->PCIEPage()->Message()->isVisible());
    EXPECT_EQ(without->PCIEPage()->Message()->text().toStdString(), bridge.UnavailableText());
}
} // namespace
