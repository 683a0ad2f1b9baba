#include "WorkingWindow.h"
#include "BusyGate.h"
#include "QtProgressWindows.h"
#include "ScreenShot.h"
#include "TitleFitter.h"
#include "WorkingDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{
// The Qt progress windows in force for a test.
class WorkingWindowTest : public ::testing::Test
{
protected:
    WorkingWindowTest() : m_previous(SetProgressWindows(&m_windows)) {}
    ~WorkingWindowTest() override { SetProgressWindows(m_previous); }

    CQtProgressWindows m_windows;
    CProgressWindows* m_previous;
};

// A two-line message shows whole, a longer one grows the window; before any message the line says so
// instead of standing empty (while the operation asks a question first).
TEST_F(WorkingWindowTest, TheStatusLineShowsItsMessagesWhole)
{
    CWorkingDlg dlg("Standard Discovery");
    CWorkingWindow* window = m_windows.LastWindow();
    QLabel* status = window->StatusLine();
    EXPECT_EQ(status->text(), "Please wait...");
    auto whole = [status] { return status->height() >= status->heightForWidth(status->width()); };
    dlg.SetStatusText("FOUND DEVICE HopCount=05:  DeviceID=0001h VendorID=006Ah");
    QApplication::processEvents();
    EXPECT_TRUE(whole());
    std::string longer;
    for (int i = 0; i < 12; ++i)
        longer += "FOUND DEVICE HopCount=05:  DeviceID=0001h ";
    dlg.SetStatusText(longer);
    QApplication::processEvents();
    EXPECT_TRUE(whole());
}

// A dialog narrower than its title is widened to show the title whole as it is shown.
TEST(TitleFitter, WidensADialogToItsTitle)
{
    CTitleFitter fitter;
    qApp->installEventFilter(&fitter);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Set Port Speed - Node 1 - a title longer than the dialog"));
    dialog.resize(120, 80);
    dialog.show();
    qApp->removeEventFilter(&fitter);
    EXPECT_GE(dialog.width(), CTitleFitter::TitleWidth(dialog));
    EXPECT_GT(CTitleFitter::TitleWidth(dialog), 120 + 200);
}

TEST_F(WorkingWindowTest, ShowsTheDialogsFieldsAndGrowsWithTheDetails)
{
    CWorkingDlg dlg("Discovering RapidIO Network.  Please wait...");
    CWorkingWindow* window = m_windows.LastWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), "Discovering RapidIO Network.  Please wait...");
    EXPECT_FALSE(window->Bar(1)->isVisible());
    EXPECT_FALSE(window->CancelButton()->isVisible());
    dlg.SetStatusText("Exploring PE 3 port 2");
    dlg.SetProgressRange(1, 0, 40000);
    dlg.SetProgressPos(1, 30000);
    EXPECT_TRUE(window->Bar(1)->isVisible());
    EXPECT_FALSE(window->Bar(2)->isVisible());
    EXPECT_EQ(window->Bar(1)->maximum(), 40000); // above 32767: the bar still moves
    EXPECT_EQ(window->Bar(1)->value(), 30000);
    EXPECT_EQ(window->StatusLine()->text(), "Exploring PE 3 port 2");

    for (int i = 0; i < 30; ++i)
        dlg.AddDetailLine("Line " + std::to_string(i) + "\n");
    const QRect before = window->geometry();
    EXPECT_EQ(window->DetailsButton()->text(), "Details >>");
    window->DetailsButton()->click();
    EXPECT_TRUE(dlg.DetailsShown());
    EXPECT_EQ(window->DetailsButton()->text(), "<< Details");
    EXPECT_TRUE(window->LogBox()->isVisible());
    dlg.AddDetailLine("Line 30\n");
    const QString shown = window->LogBox()->toPlainText();
    EXPECT_TRUE(shown.startsWith("Line 0\nLine 1\n"));
    EXPECT_TRUE(shown.endsWith("Line 29\nLine 30\n"));
    const QRect after = window->geometry();
    EXPECT_GT(after.height(), before.height());
    EXPECT_EQ(after.width(), before.width());
    EXPECT_EQ(after.topLeft(), before.topLeft());
    window->DetailsButton()->click();
    EXPECT_EQ(window->geometry().height(), before.height());

    window->CopyButton()->click();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Line 0\nLine 1\n"));
}

// Cancel, pressed while the operation runs, reaches it through the pump inside AddDetailLine; timers
// fire there too. The window cannot be closed until the operation ends.
TEST_F(WorkingWindowTest, CancelAndTimersRunInsideThePumpAndCloseWaits)
{
    CWorkingDlg dlg;
    CWorkingWindow* window = m_windows.LastWindow();
    dlg.ShowCancelButton(true);
    EXPECT_TRUE(window->CancelButton()->isVisible());
    bool ticked = false;
    QTimer::singleShot(0, window, [&] { ticked = true; });
    QTimer::singleShot(0, window->CancelButton(), &QPushButton::click);
    int steps = 0;
    for (; steps < 100 && !dlg.Cancelled(); ++steps)
        dlg.AddDetailLine("step\n");
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(dlg.Cancelled());
    EXPECT_LT(steps, 100);
    EXPECT_TRUE(CBusyGate::Instance().IsBusy());
    EXPECT_FALSE(window->close());
    window->reject();
    EXPECT_TRUE(window->isVisible());
    dlg.EndOperation();
    EXPECT_FALSE(CBusyGate::Instance().IsBusy());
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WorkingWindowTest, PinButtonTogglesThePin)
{
    CWorkingDlg dlg;
    CWorkingWindow* window = m_windows.LastWindow();
    dlg.ShowPinButton(true, false);
    EXPECT_TRUE(window->PinButton()->isVisible());
    window->PinButton()->click();
    EXPECT_TRUE(dlg.Pinned());
    EXPECT_TRUE(window->PinButton()->isChecked());
    EXPECT_FALSE(window->PinButton()->icon().isNull());
    QTimer::singleShot(0, window, [window] { window->close(); });
    dlg.HoldWhilePinned(); // held until the window is closed
    EXPECT_TRUE(dlg.Closed());
}

TEST_F(WorkingWindowTest, ScreenWithDetailsShown)
{
    CWorkingDlg dlg("Validating RapidIO Network.  Please wait...");
    dlg.SetStatusText("VALIDATING PE 4 (Tsi578)");
    dlg.SetProgressRange(1, 0, 12);
    dlg.SetProgressPos(1, 4);
    dlg.SetProgressRange(2, 0, 16);
    dlg.SetProgressPos(2, 11);
    dlg.ShowCancelButton(true);
    dlg.ShowPinButton(true, true);
    for (const char* line : {"PE 1 (host) responding\n", "PE 2 identity matches\n",
                             "PE 3 port 5 not trained\n", "PE 4 reading ports...\n"})
        dlg.AddDetailLine(line);
    dlg.ShowDetails(true);
    EXPECT_FALSE(SaveScreen(*m_windows.LastWindow(), "progress-window").empty());
}
} // namespace
