#include "BridgeWindowsFixture.h"
#include "GridCtrl.h"
#include "ScreenShot.h"
#include "TWKHexEdit.h"
#include "VavozDMARegistersDlg.h"
#include "VavozDMATransferDlg.h"
#include "VavozMessageRxDlg.h"
#include "VavozMessageTxRegistersDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace
{
class DMAWindows : public BridgeWindowsFixture
{
protected:
    template <typename T>
    static T* Child(QWidget& parent, const char* name)
    {
        return parent.findChild<T*>(name);
    }
};

TEST_F(DMAWindows, TheRegistersWindowShowsTheChannelsAndResetsOne)
{
    SetRegister(2, 0x53014, 1u << 21);
    SetRegister(2, 0x53000, 6);
    SetRegister(2, 0x53004, 2);
    SetRegister(2, 0x5300C, 0x08);
    auto window = Open<CVavozDMARegistersDlg>(2);
    window->show();
    EXPECT_EQ(window->windowTitle(), "DMA Registers - Node 3");
    CGridCtrl& grid = *window->Grid();
    EXPECT_EQ(grid.rowCount(), 8);
    EXPECT_EQ(grid.CellText(2, 2), "RUN");
    EXPECT_EQ(grid.CellText(2, 3), "4");
    EXPECT_EQ(grid.CellText(2, 11), "Unavailable while channel is active.");
    EXPECT_EQ(grid.CellText(0, 2), "IDLE");
    EXPECT_FALSE(SaveScreen(*window, "dma-registers").empty());
    window->ResetButton(2)->click();
    EXPECT_EQ(grid.CellText(2, 2), "IDLE");
    EXPECT_EQ(grid.CellText(2, 3), "0");
    SetRegister(2, 0x5300C, 0x10);
    window->StatusButton(2)->click();
    EXPECT_EQ(grid.CellText(2, 6), "1");
}

// The channel grid is wider than a small screen: the window opens within the screen and the grid
// scrolls, instead of the window running past the screen's edge.
TEST_F(DMAWindows, TheRegistersWindowOpensWithinTheScreen)
{
    auto window = Open<CVavozDMARegistersDlg>(2);
    window->show();
    const QSize screen = window->screen()->availableGeometry().size();
    ASSERT_GT(window->Grid()->sizeHint().width(), screen.width());
    EXPECT_LE(window->width(), screen.width());
    EXPECT_LE(window->minimumSizeHint().width(), screen.width());
}

TEST_F(DMAWindows, TransfersOpenOnlyForTheLocalBridge)
{
    auto remote = Open<CVavozDMARegistersDlg>(2);
    remote->OpenTransfer();
    EXPECT_EQ(prompt.LastText(), "This feature is only available when accessing Node 1.");
    EXPECT_EQ(remote->Transfer(), nullptr);
    auto local = Open<CVavozDMARegistersDlg>(0);
    Click(*local, "executeDma");
    ASSERT_NE(local->Transfer(), nullptr);
    EXPECT_TRUE(local->Transfer()->isVisible());
    EXPECT_EQ(local->Transfer()->windowTitle(), "DMA Transfer - Node 1");
}

// The user fills the write buffer, writes it out, reads it back into the read buffer, spoils a byte
// in the read view and compares: that byte is marked.
TEST_F(DMAWindows, AWriteReadAndCompareAsTheUserDoesIt)
{
    auto registers = Open<CVavozDMARegistersDlg>(0);
    registers->OpenTransfer();
    CVavozDMATransferDlg& window = *registers->Transfer();
    Field(window, "writePattern")->setText("12 34 56 78 9A");
    Field(window, "writeFillCount")->setText("100h");
    Click(window, "writeFillPattern");
    EXPECT_EQ(Field(window, "writePattern")->text(), "12 34 56 78 9A ");
    QComboBox* type = Child<QComboBox>(window, "type");
    type->setCurrentIndex(3);
    emit type->activated(3);
    Field(window, "destId")->setText("21h");
    Field(window, "numBytes")->setText("100h");
    Field(window, "source")->setText("0");
    Field(window, "destination")->setText("8000h");
    Click(window, "execute");
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_EQ(bridge.Memory(0x21, 0x8000, 2), (std::vector<uint8_t>{0x12, 0x34}));
    type->setCurrentIndex(0);
    emit type->activated(0);
    Field(window, "destId")->setText("21h");
    Field(window, "numBytes")->setText("100h");
    Field(window, "source")->setText("8000h");
    Field(window, "destination")->setText("0");
    Click(window, "execute");
    EXPECT_EQ(window.ReadView()->GetData()[4], 0x9A);
    window.ReadView()->Model().OverwriteData(0x11, reinterpret_cast<const uint8_t*>("\xEE"), 1);
    Field(window, "compareCount")->setText("100h");
    Click(window, "compare");
    EXPECT_TRUE(window.ReadView()->Model().IsMarked(0x11));
    EXPECT_FALSE(window.ReadView()->Model().IsMarked(0x10));
    EXPECT_TRUE(window.WriteView()->Model().IsMarked(0x11));
    EXPECT_FALSE(SaveScreen(window, "dma-transfer").empty());

    Field(window, "numBytes")->setText("0");
    Click(window, "execute");
    EXPECT_EQ(prompt.LastText(), "Invalid NumBytes value.  Must be at least 1.");
    EXPECT_TRUE(Field(window, "numBytes")->hasSelectedText());
}

TEST_F(DMAWindows, TheMessagingRegisterWindows)
{
    SetRegister(0, 0x6100C, 0x1F);
    auto tx = Open<CVavozMessageTxRegistersDlg>(0);
    tx->show();
    EXPECT_EQ(tx->windowTitle(), "Messaging TX Registers - Node 1");
    EXPECT_EQ(tx->Grid()->CellText(0, 6), "1");
    EXPECT_FALSE(SaveScreen(*tx, "msg-tx-registers").empty());
    SetRegister(0, 0x61208, 2);
    auto rx = Open<CVavozMessageRxDlg>(0);
    rx->show();
    EXPECT_EQ(rx->windowTitle(), "Messaging RX Registers - Node 1");
    EXPECT_EQ(rx->Grid()->CellText(0, 3), "40h");
    EXPECT_FALSE(SaveScreen(*rx, "msg-rx-registers").empty());
}
} // namespace
