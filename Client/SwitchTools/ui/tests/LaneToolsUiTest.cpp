// The lane tools' windows as a person uses them, against the simulated CPS1848: the mapping dialog from
// its command, the lane dialog from a double-click, an edit through a cell's editor, the scan parameters
// and a scan in the progress window to its result.
#include "CPSQuadConfigDlg.h"
#include "CPSSerDesConfigDlg.h"
#include "IDT_DFE_AdjustParamsDlg.h"
#include "IDT_DFE_MonitorParamsDlg.h"
#include "IDT_DFE_Run.h"
#include "IDT_DFE_ScanParamsDlg.h"
#include "LaneTestSupport.h"
#include "LaneTools.h"
#include "Preferences.h"
#include "QtProgressWindows.h"
#include "RioHal.h"
#include "ScreenShot.h"
#include "WorkingDlg.h"
#include "WorkingWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{
void Click(QTableWidget& grid, int row, int column, bool twice)
{
    const QPoint at = grid.visualRect(grid.model()->index(row, column)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    {
        QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
    }
    if (twice)
    {
        QMouseEvent event(QEvent::MouseButtonDblClick, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
    }
    QApplication::processEvents();
}

// Opens the cell's editor as a double-click does and makes the choice or types the text.
void EditCell(QTableWidget& grid, int row, int column, const QString& value)
{
    grid.setCurrentCell(row, column);
    grid.editItem(grid.item(row, column));
    if (auto* combo = grid.viewport()->findChild<QComboBox*>())
    {
        combo->setCurrentIndex(combo->findText(value));
        emit combo->activated(combo->currentIndex());
    }
    else if (auto* edit = grid.viewport()->findChild<QLineEdit*>())
    {
        edit->setText(value);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
    }
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

int RowOfPort(QTableWidget& grid, int port)
{
    for (int r = 0; r < grid.rowCount(); ++r)
        if (grid.item(r, CCPSQuadConfigGridLogic::kPort)->text() == QString::number(port))
            return r;
    return -1;
}
} // namespace

class LaneToolsUi : public LaneFixture
{
protected:
    void SetUp() override
    {
        LaneFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(Discover());
    }
    CCPSQuadConfigDlg* Open()
    {
        tools = std::make_unique<CLaneTools>(
            &frame, model, *CRioHal::GetInstance(), *CPreferences::GetInstance(),
            [this] {
                return ViewContext{SwitchID(), -1};
            },
            [] { return true; });
        return tools->OpenMapping(SwitchID());
    }
    QWidget frame;
    std::unique_ptr<CLaneTools> tools;
};

TEST_F(LaneToolsUi, MappingDialogOpensAfterItsWarning)
{
    CCPSQuadConfigDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(prompt.Texts().size(), 1u);
    EXPECT_EQ(prompt.LastText(), CLaneTools::kWarning);
    EXPECT_EQ(dlg->windowTitle(), "Enhanced Feature - Port/Lane Mapping and Control - Node 2");
    QTableWidget& grid = dlg->Grid();
    ASSERT_EQ(grid.rowCount(), 12);
    EXPECT_EQ(grid.rowSpan(0, CCPSQuadConfigGridLogic::kQuadConfig), 3);
    EXPECT_EQ(grid.item(RowOfPort(grid, 1), CCPSQuadConfigGridLogic::kStatus)->background().color(),
              QColor(152, 251, 152));
    SaveScreen(*dlg, "PortLaneMapping");
    // Quad 1 to configuration 1 through its drop-down: port 13 appears.
    EditCell(grid, RowOfPort(grid, 1), CCPSQuadConfigGridLogic::kQuadConfig, "1");
    EXPECT_EQ(grid.rowCount(), 13);
    EXPECT_GE(RowOfPort(grid, 13), 0);
    // Opened again for the same switch: the same dialog, re-targeted.
    EXPECT_EQ(tools->OpenMapping(SwitchID()), dlg);
}

TEST_F(LaneToolsUi, LaneDialogFromADoubleClick)
{
    CCPSQuadConfigDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    QTableWidget& grid = dlg->Grid();
    const int row = RowOfPort(grid, 1);
    EXPECT_EQ(grid.item(row, CCPSQuadConfigGridLogic::kLanes)->toolTip(),
              "Double-click to open the Lane Configuration Dialog.");
    Click(grid, row, CCPSQuadConfigGridLogic::kLanes, true);
    auto* lanes = dlg->findChild<CCPSSerDesConfigDlg*>();
    ASSERT_NE(lanes, nullptr);
    EXPECT_TRUE(lanes->isVisible());
    EXPECT_EQ(lanes->windowTitle(), "Enhanced Feature - SerDes Configuration - Port 1 - Lanes 4-7");
    QTableWidget& cells = lanes->Grid();
    ASSERT_EQ(cells.rowCount(), 5);
    EXPECT_EQ(cells.item(0, CCPSSerDesConfigLogic::kStrength)->text(), "Transmitter");
    EditCell(cells, CCPSSerDesConfigDlg::GridRow(1), CCPSSerDesConfigLogic::kPre, "40");
    EXPECT_EQ(cells.item(CCPSSerDesConfigDlg::GridRow(1), CCPSSerDesConfigLogic::kPre)->text(), "31");
    EXPECT_EQ(Register(CpsLaneReg::LaneTransmitter(5)) & (0x1Fu << 6), 31u << 6);
    auto* run = qobject_cast<QPushButton*>(cells.cellWidget(1, CCPSSerDesConfigLogic::kDfeScan));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->toolTip(), "Press button to scan DFE parameters and select the best.");
    SaveScreen(*lanes, "SerDesConfiguration");
}

TEST_F(LaneToolsUi, ParameterDialogs)
{
    const DfeBasis basis{1, 7, 3125, 100e-6};
    CIDT_DFE_ScanParamsDlg scan(basis, &frame);
    scan.Edit(4, CIDT_DFE_ScanParamsDlgLogic::kDelta)->setText("0");
    for (QPushButton* b : scan.findChildren<QPushButton*>())
        if (b->text() == "Go (Ratio)")
            b->click();
    EXPECT_EQ(scan.result(), QDialog::Rejected);
    EXPECT_EQ(prompt.LastText(), "Please enter an integer value greater than 0");
    scan.Edit(4, CIDT_DFE_ScanParamsDlgLogic::kDelta)->setText("1");
    SaveScreen(scan, "DfeScanParams");
    CIDT_DFE_MonitorParamsDlg monitor(basis, &frame);
    SaveScreen(monitor, "DfeMonitorParams");
    monitor.Go();
    EXPECT_EQ(monitor.result(), QDialog::Accepted);
    EXPECT_EQ(monitor.Logic().Params().FailCount, 5u);
    CIDT_DFE_AdjustParamsDlg adjust(basis, &frame);
    SaveScreen(adjust, "DfeAdjustParams");
}

// A ratio scan in the progress window: pinned while it runs, so it stays with its result to be read.
TEST_F(LaneToolsUi, ScanWindowShowsTheResult)
{
    CQtProgressWindows windows;
    CProgressWindows* previous = SetProgressWindows(&windows);
    DfeScanParams params;
    params.Reads = 64;
    params.Taps[1] = {0, 31, 1, 150};
    bool saved = false;
    QTimer driver;
    // The result is looked for in the operation's log, which the box shows only with its details. The
    // result line comes a little before the window starts to hold it, and the window refuses to close
    // until then: it is asked again on every tick.
    QObject::connect(&driver, &QTimer::timeout,
                     [&]
                     {
                         CWorkingWindow* window = windows.LastWindow();
                         if (!window)
                             return;
                         if (!window->PinButton()->isChecked())
                             window->PinButton()->click();
                         if (window->Dlg().Log().find("BEST RATIO SCAN") == std::string::npos)
                             return;
                         if (!saved)
                         {
                             saved = true;
                             SaveScreen(*window, "DfeScanSearch");
                         }
                         window->reject();
                     });
    driver.start(5);
    CIDT_DFE_Run run(Target(), kPort, kLane);
    EXPECT_EQ(run.Scan(params), 0);
    driver.stop();
    SetProgressWindows(previous);
    EXPECT_TRUE(saved);
    EXPECT_EQ(run.Result(), (DfeTaps{8, 12, 6, 3, 1, 0}));
}
