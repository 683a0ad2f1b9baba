#include "BridgeWindowsFixture.h"
#include "ColorButton.h"
#include "ScreenShot.h"
#include "TWKHexEdit.h"
#include "VavozMessageRxDlg.h"
#include "VavozMessageTxRegistersDlg.h"
#include "VavozSendMessageDlg.h"
#include "VavozShowMessageDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
class MessagingWindows : public BridgeWindowsFixture
{
protected:
    // Lets queued notices reach the window, for at most two seconds, until done holds.
    template <typename Done>
    static bool PumpUntil(Done done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
};

TEST_F(MessagingWindows, TheHostSendsAMessageToAnEndpointsMailbox)
{
    auto registers = Open<CVavozMessageTxRegistersDlg>(2);
    registers->OpenDriverWindow();
    EXPECT_EQ(prompt.LastText(), "This feature is only available when accessing Node 1.");
    EXPECT_EQ(registers->DriverWindow(), nullptr);
    registers = Open<CVavozMessageTxRegistersDlg>(0);
    registers->findChild<QPushButton*>("executeTx")->click();
    ASSERT_NE(registers->DriverWindow(), nullptr);
    CVavozSendMessageDlg& window = *registers->DriverWindow();
    EXPECT_EQ(window.windowTitle(), "Send Message - Node 1");
    Field(window, "Pattern")->setText("48 65 6C 6C 6F");
    Field(window, "FillCount")->setText("20h");
    window.findChild<QPushButton*>("FillPattern")->click();
    Field(window, "destId")->setText("21h");
    Field(window, "numBytes")->setText("20h");
    Field(window, "offset")->setText("0");
    Field(window, "mailbox")->setText("1");
    window.findChild<QPushButton*>("send")->click();
    const auto inbox = bridge.Inbox(0x21, 1);
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(std::string(inbox[0].begin(), inbox[0].begin() + 5), "Hello");
    EXPECT_FALSE(SaveScreen(window, "send-message").empty());

    Field(window, "offset")->setText("FFFFF001h");
    window.findChild<QPushButton*>("send")->click();
    EXPECT_EQ(prompt.LastText(),
              "Selected source offset and number of bytes would pass the end of the source buffer.");
    EXPECT_TRUE(Field(window, "offset")->hasSelectedText());
}

TEST_F(MessagingWindows, AMessageFromAnEndpointIsReceivedAndShown)
{
    auto registers = Open<CVavozMessageRxDlg>(0);
    registers->findChild<QPushButton*>("receive")->click();
    ASSERT_NE(registers->DriverWindow(), nullptr);
    CVavozShowMessageDlg& window = *registers->DriverWindow();
    EXPECT_EQ(window.windowTitle(), "Show Message - Node 1");
    EXPECT_EQ(window.MailboxButton(0)->text(), "Empty");
    EXPECT_FALSE(window.ShowNextButton()->isEnabled());
    const std::string text = "A message from the endpoint at 21h.";
    ASSERT_TRUE(bridge.DeliverMessage(0, 0x21, std::vector<uint8_t>(text.begin(), text.end())));
    ASSERT_TRUE(bridge.DeliverMessage(0, 0x21, {1}));
    ASSERT_TRUE(PumpUntil([&] { return window.MailboxButton(0)->text() == "2"; }));
    EXPECT_TRUE(window.ShowNextButton()->isEnabled());
    EXPECT_EQ(window.ShowNextButton()->text(), "Show Next Message from Mailbox 0");
    window.ShowNextButton()->click();
    EXPECT_EQ(Field(window, "shownMailbox")->text(), "0");
    EXPECT_EQ(Field(window, "shownSource")->text(), "21h");
    EXPECT_EQ(Field(window, "shownSize")->text(), QString::number(text.size()));
    EXPECT_EQ(window.View()->GetData()[0], 'A');
    EXPECT_EQ(window.MailboxButton(0)->text(), "1");
    EXPECT_FALSE(SaveScreen(window, "show-message").empty());
    window.MailboxButton(3)->click();
    EXPECT_FALSE(window.ShowNextButton()->isEnabled());
    EXPECT_TRUE(window.MailboxButton(3)->Highlighted());
    EXPECT_FALSE(window.MailboxButton(0)->Highlighted());
    // Destroying the registers window ends the receiver: no buffer stays with the driver.
    registers.reset();
    EXPECT_EQ(bridge.PostedBuffers(0), 0u);
}
} // namespace
