#include "QtUserPrompt.h"
#include "BusyGate.h"
#include "ExchangeScope.h"
#include "NbMessageBox.h"
#include "ScreenShot.h"
#include "SettingsStore.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace
{
// The prompt in force for a test, its boxes answered by the test (never by an event loop).
class QtUserPromptTest : public ::testing::Test
{
protected:
    QtUserPromptTest() { m_previous = SetUserPrompt(&m_prompt); }
    ~QtUserPromptTest() override { SetUserPrompt(m_previous); }

    // Each box is answered by clicking button (a standard button), ticking the check box when tick.
    void AnswerWith(QMessageBox::StandardButton button, bool tick = false)
    {
        m_prompt.SetRunner(
            [this, button, tick](QMessageBox& box)
            {
                m_shown.push_back(box.text().toStdString());
                m_busyWhileShown.push_back(CBusyGate::Instance().IsBusy());
                if (box.checkBox())
                    box.checkBox()->setChecked(tick);
                if (QAbstractButton* b = box.button(button))
                    b->click();
            });
    }

    CQtUserPrompt m_prompt;
    CUserPrompt* m_previous = nullptr;
    std::vector<std::string> m_shown;
    std::vector<bool> m_busyWhileShown;
};

// Each box type offers its Win32 buttons and answers with their numbers.
TEST_F(QtUserPromptTest, AnswersWithTheWin32Numbers)
{
    struct Case
    {
        uint32_t type;
        QMessageBox::StandardButton click;
        int32_t answer;
    };
    const Case cases[] = {
        {MB_OK, QMessageBox::Ok, 1},
        {MB_OKCANCEL, QMessageBox::Cancel, 2},
        {MB_ABORTRETRYIGNORE, QMessageBox::Abort, 3},
        {MB_ABORTRETRYIGNORE, QMessageBox::Retry, 4},
        {MB_ABORTRETRYIGNORE, QMessageBox::Ignore, 5},
        {MB_YESNOCANCEL, QMessageBox::Yes, 6},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, 7},
        {MB_RETRYCANCEL, QMessageBox::Retry, 4},
        // Closed without a button (Escape, the title bar): Cancel, else No, else the only button.
        {MB_YESNOCANCEL, QMessageBox::NoButton, 2},
        {MB_YESNO, QMessageBox::NoButton, 7},
        {MB_OK, QMessageBox::NoButton, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        AnswerWith(c.click);
        EXPECT_EQ(ShowMessage("Question", c.type), c.answer);
    }
}

TEST_F(QtUserPromptTest, BoxHasTheTypesButtonsDefaultAndEscape)
{
    auto box = CQtUserPrompt::CreateBox("Save changes?", "Tarnwick",
                                        MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2, "", false, nullptr);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->windowTitle(), "Tarnwick");
    EXPECT_EQ(box->checkBox(), nullptr);
    auto yesNo = CQtUserPrompt::CreateBox("Go on?", "Tarnwick", MB_YESNO, "", false, nullptr);
    EXPECT_EQ(yesNo->escapeButton(), yesNo->button(QMessageBox::No));
}

// The remembered-answer box through the Qt prompt: the check box carries the caption, and a ticked No
// is stored as 7 and returned at once after.
TEST_F(QtUserPromptTest, CheckBoxOfTheRememberedAnswerBox)
{
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "tarnwick-qtprompt-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    setenv("TARNWICK_CONFIG_HOME", folder.c_str(), 1);
    ResetSettingsStore();
    std::string checkText;
    m_prompt.SetRunner(
        [&](QMessageBox& box)
        {
            checkText = box.checkBox() ? box.checkBox()->text().toStdString() : "";
            box.checkBox()->setChecked(true);
            box.button(QMessageBox::No)->click();
        });
    EXPECT_EQ(CnbMessageBox().DoMessageBox("LoadRegisters", "Load?", MB_YESNO, 0), IDNO);
    EXPECT_EQ(checkText, "Do not ask again");
    m_prompt.SetRunner([](QMessageBox&) { ADD_FAILURE() << "remembered answer shown again"; });
    EXPECT_EQ(CnbMessageBox().DoMessageBox("LoadRegisters", "Load?", MB_YESNO, 0), IDNO);
    unsetenv("TARNWICK_CONFIG_HOME");
    ResetSettingsStore();
    fs::remove_all(folder);
}

// Plain messages asked for in the middle of a link exchange wait until the outermost exchange has
// returned; a question cannot wait, so it is shown at once with the busy gate shut.
TEST_F(QtUserPromptTest, MessagesDuringAnExchangeWaitUntilItReturns)
{
    AnswerWith(QMessageBox::Yes);
    {
        CExchangeScope exchange;
        EXPECT_EQ(ShowMessage("Bad reply from the probe.", MB_OK | MB_ICONERROR), IDOK);
        {
            CExchangeScope nested;
            ShowMessage("Second note.");
        }
        EXPECT_TRUE(m_shown.empty());
        EXPECT_EQ(m_prompt.HeldBack(), 2u);
        EXPECT_EQ(ShowMessage("Retry the read?", MB_YESNO), IDYES);
        EXPECT_EQ(m_shown, (std::vector<std::string>{"Retry the read?"}));
        EXPECT_EQ(m_busyWhileShown, (std::vector<bool>{true}));
    }
    EXPECT_EQ(m_shown,
              (std::vector<std::string>{"Retry the read?", "Bad reply from the probe.", "Second note."}));
    EXPECT_EQ(m_busyWhileShown, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(m_prompt.HeldBack(), 0u);
    EXPECT_FALSE(CBusyGate::Instance().IsBusy());
}

// A short message is widened to hold the check box's caption.
TEST_F(QtUserPromptTest, ShortMessageIsWidenedForTheCheckBox)
{
    auto box = CQtUserPrompt::CreateBox("OK?", "Tarnwick", MB_OK, CnbMessageBox::CheckBoxCaption(MB_OK), true,
                                        nullptr);
    box->setModal(false);
    box->show();
    QCoreApplication::processEvents();
    ASSERT_NE(box->checkBox(), nullptr);
    EXPECT_TRUE(box->checkBox()->isChecked());
    EXPECT_EQ(box->checkBox()->text(), "Do not show this message again");
    EXPECT_GE(box->width(), box->checkBox()->sizeHint().width());
    EXPECT_TRUE(box->rect().contains(box->checkBox()->geometry()));
    box->close();
}

TEST_F(QtUserPromptTest, ScreenOfTheRememberedAnswerBox)
{
    auto box =
        CQtUserPrompt::CreateBox("You must ensure that the file you load is compatible with the PE that you "
                                 "have selected.",
                                 "Tarnwick", MB_OKCANCEL | MB_ICONWARNING,
                                 CnbMessageBox::CheckBoxCaption(MB_OKCANCEL), false, nullptr);
    box->setModal(false);
    EXPECT_FALSE(SaveScreen(*box, "remembered-answer-box").empty());
    box->close();
}
} // namespace

namespace
{
// An exchange that ends on another thread has its held messages shown on this one.
TEST_F(QtUserPromptTest, HeldMessagesOfAnExchangeEndingElsewhereComeToThisThread)
{
    std::vector<bool> onThisThread;
    const QThread* self = QThread::currentThread();
    m_prompt.SetRunner(
        [&](QMessageBox& box)
        {
            onThisThread.push_back(QThread::currentThread() == self);
            box.button(QMessageBox::Ok)->click();
        });
    auto exchange = std::make_unique<CExchangeScope>();
    ShowMessage("Link lost.");
    std::thread([&] { exchange.reset(); }).join();
    EXPECT_TRUE(onThisThread.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(onThisThread, (std::vector<bool>{true}));
}
} // namespace
