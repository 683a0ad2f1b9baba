#include "BridgeWindowsFixture.h"
#include "ColorButton.h"
#include "ScreenShot.h"
#include "TransWindowGraph.h"
#include "VavozPCIeToSRIODlg.h"
#include "VavozSRioToPCIeDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
class AddressWindowsDlg : public BridgeWindowsFixture
{
protected:
    // Types a value into a field and leaves it with Enter, as the user does.
    static void Enter(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        field->insert(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &press);
    }
    static void ClickAt(QWidget* widget, QPoint at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
    }
};

// Three windows, two inside BAR 2/3 and one outside every BAR (red); a click on the graph selects a
// window, and its zones and the translation test show the same address.
TEST_F(AddressWindowsDlg, ThePCIeToRapidIOWindowShowsTheWindowsTheirGraphAndZones)
{
    SetRegister(2, 0x70018, 0x80000000);
    SetRegister(2, 0x70448, 0x80000000 | 28 << 4);
    SetRegister(2, 0x70020, 0xA0000000);
    SetRegister(2, 0x70450, 0x80000000 | 20 << 4);
    SetRegister(2, 0x40000, 0x80000001);
    SetRegister(2, 0x40008, 7u << 8);
    SetRegister(2, 0x40020, 0x80800001);
    SetRegister(2, 0x40028, 8u << 8);
    SetRegister(2, 0x40040, 0xC0000001);
    SetRegister(2, 0x40048, 0);
    auto window = Open<CVavozPCIeToSRIODlg>(2);
    window->resize(1400, 700);
    window->show();
    EXPECT_EQ(window->windowTitle(), "PCIe to RapidIO Bridge - Node 3");
    CTransWindowGraphLogic& graph = window->Graph()->Logic();
    EXPECT_EQ(graph.At(false, 0).colour, 0x00FF00u);
    EXPECT_EQ(graph.At(false, 1).colour, 0x00FF00u);
    EXPECT_EQ(graph.At(false, 2).colour, 0x0000FFu);
    EXPECT_TRUE(graph.At(true, 3).shown);
    EXPECT_EQ(Field(*window, "windowSize1")->text(), "80_0000h");

    const CTransWindowGraphLogic::Line line = graph.LineOf(false, 1);
    ClickAt(window->Graph(), QPoint(line.x0 + 2, line.y + 1));
    EXPECT_EQ(window->SelectedWindow(), 1);
    EXPECT_TRUE(window->WindowButton(1)->Highlighted());

    Enter(Field(*window, "zoneAddress2"), "1234_5000h");
    Enter(Field(*window, "zoneDestId2"), "21h");
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.LastText();
    EXPECT_EQ(Field(*window, "zoneAddress2")->text(), "1234_5000h");
    EXPECT_EQ(Field(*window, "zoneStart2")->text(), "80A0_0000h");
    Enter(Field(*window, "query"), "80A0_0010h");
    window->findChild<QPushButton*>("translate")->click();
    EXPECT_EQ(Field(*window, "result1")->text(), "2/3");
    EXPECT_EQ(Field(*window, "result2")->text(), "1");
    EXPECT_EQ(Field(*window, "result3")->text(), "2");
    EXPECT_EQ(Field(*window, "result7")->text(), "1234_5000h");
    EXPECT_EQ(Field(*window, "result9")->text(), "21h");
    EXPECT_FALSE(SaveScreen(*window, "pcie-to-rapidio").empty());

    Enter(Field(*window, "windowSize0"), "1234h");
    EXPECT_EQ(prompt.LastText(), "Invalid size value.  Must be a power of 2 between 2^15 and 2^34.");
    EXPECT_EQ(Field(*window, "windowSize0")->text(), "40_0000h");
    EXPECT_TRUE(Field(*window, "barSize0")->isReadOnly());
}

TEST_F(AddressWindowsDlg, TheRapidIOToPCIeWindowEnablesAndTranslates)
{
    auto window = Open<CVavozSRioToPCIeDlg>(2);
    window->show();
    EXPECT_EQ(window->windowTitle(), "RapidIO to PCIe Bridge - Node 3");
    Field(*window, "start0")->setText("1_0000h");
    window->findChild<QComboBox*>("size0")->setCurrentIndex(3);
    Field(*window, "translated0")->setText("9000_0000h");
    window->findChild<QPushButton*>("onOff0")->click();
    Field(*window, "start1")->setText("20_0000h");
    window->findChild<QComboBox*>("size1")->setCurrentIndex(9);
    Field(*window, "translated1")->setText("A000_0000h");
    window->findChild<QPushButton*>("onOff1")->click();
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.LastText();
    EXPECT_EQ(window->findChild<QPushButton*>("onOff0")->text(), "ON");
    EXPECT_EQ(Field(*window, "end0")->text(), "1_7FFFh");
    Field(*window, "query")->setText("20_0100h");
    window->findChild<QPushButton*>("translate")->click();
    EXPECT_EQ(Field(*window, "window")->text(), "1");
    EXPECT_EQ(Field(*window, "translated")->text(), "A000_0100h");
    EXPECT_FALSE(SaveScreen(*window, "rapidio-to-pcie").empty());
    Field(*window, "start2")->setText("1_4000h");
    window->findChild<QComboBox*>("size2")->setCurrentIndex(3);
    window->findChild<QPushButton*>("onOff2")->click();
    EXPECT_EQ(prompt.LastText(), "Invalid sRIO Start Address.  Must be Size aligned.");
    window->findChild<QPushButton*>("onOff0")->click();
    EXPECT_EQ(window->findChild<QPushButton*>("onOff0")->text(), "OFF");
    window.reset();
    EXPECT_EQ(Register(2, 0x29020) & 1, 0u); // released with the window
}
} // namespace
