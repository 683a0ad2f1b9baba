#include "../../tests/PortStatusFixture.h"
#include "ScreenShot.h"
#include "VavozSRIOPortStatusDlg.h"
#include "VavozSRIOPortStatusGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
void Key(QWidget* target, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void Type(QWidget* target, const QString& text)
{
    for (const QChar c : text)
        Key(target, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_X, QString(c));
}

class PortStatusDlg : public PortStatusFixture
{
protected:
    PortStatusDlg()
    {
        SetRegister(2, 0x15C, 0x16600002);
        SetRegister(2, 0x48800, 0x00000815);
        dialog.SetTarget(&PE(2));
    }
    // Starts editing a cell as the user does: select it, then press F2; answers the editor opened.
    template <typename Editor>
    Editor* Edit(int row, int column)
    {
        CVavozSRIOPortStatusGrid& grid = *dialog.Grid();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the last editor
        grid.setCurrentCell(row, column);
        Key(&grid, Qt::Key_F2);
        return grid.viewport()->findChild<Editor*>();
    }

    CVavozSRIOPortStatusDlg dialog{Hal(), model, Connected(), UseRoutingTables(), nullptr};
};

TEST_F(PortStatusDlg, ShowingReadsTheDeviceAndTheGridShowsIt)
{
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Port Status - Node 3");
    CVavozSRIOPortStatusGrid& grid = *dialog.Grid();
    EXPECT_EQ(grid.columnCount(), 11);
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.rowSpan(0, 3), 4);
    EXPECT_EQ(grid.rowSpan(0, 9), 1);
    EXPECT_EQ(grid.CellText(0, 0), "4X");
    EXPECT_EQ(grid.CellText(0, 1), "4X Enabled / 2X Disabled");
    EXPECT_EQ(grid.CellText(0, 2), "x4");
    EXPECT_EQ(grid.CellColorRef(0, 2), 0x98FB98u);
    EXPECT_EQ(grid.CellText(3, 8), "3");
    EXPECT_EQ(grid.CellText(0, 9), "21");
    EXPECT_EQ(grid.CellText(0, 10), "8");
    EXPECT_EQ(dialog.LinkState()->text(), "5 Gbps x4");
    EXPECT_FALSE(SaveScreen(dialog, "port-status").empty());
}

TEST_F(PortStatusDlg, TheDropListAndTheDigitEntryEditTheDevice)
{
    dialog.show();
    auto* combo = Edit<QComboBox>(0, 1);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 6);
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    QApplication::processEvents();
    EXPECT_EQ(Register(2, 0x15C), 0x10600002u);
    EXPECT_EQ(dialog.Grid()->CellText(0, 1), "No override");

    auto* entry = Edit<QLineEdit>(1, 9);
    ASSERT_NE(entry, nullptr);
    entry->selectAll();
    Type(entry, "4x2");
    EXPECT_EQ(entry->text(), "42"); // the letter beeped and was dropped
    Key(entry, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Register(2, 0x48820) & 0x3F, 42u);
    EXPECT_EQ(dialog.Grid()->CellText(1, 9), "42");

    entry = Edit<QLineEdit>(2, 9);
    ASSERT_NE(entry, nullptr);
    entry->selectAll();
    Type(entry, "64");
    Key(entry, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(prompt.LastText(), "Value must be less than or equal to 63.");
    EXPECT_EQ(Register(2, 0x48840), 0u);
}

TEST_F(PortStatusDlg, CloseHidesAndRefreshReadsAgain)
{
    dialog.show();
    SetRegister(2, 0x15C, 0x1A600002);
    dialog.findChild<QPushButton*>("refresh")->click();
    EXPECT_EQ(dialog.Grid()->CellText(0, 1), "Force 1X, lane 0");
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    dialog.SetTarget(&PE(0));
    EXPECT_EQ(dialog.windowTitle(), "Port Status - Node 1");
}
} // namespace
