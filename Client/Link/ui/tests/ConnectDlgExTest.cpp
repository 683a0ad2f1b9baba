#include "ConnectDlgEx.h"
#include "../../tests/LoopbackSocket.h"
#include "../../tests/TempSettings.h"
#include "ConnectDlg.h"
#include "ConnectInternet.h"
#include "ManualClock.h"
#include "RunConnectDialog.h"
#include "ScreenShot.h"
#include "ScriptedPrompt.h"
#include "SimProbe.h"
#include "SimSearchResponder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The connection dialog, shown without a modal loop, searching a simulated probe on loopback.
class ConnectDlgExTest : public ::testing::Test
{
protected:
    ConnectDlgExTest()
    {
        ProbeSimConfig config;
        config.info.deviceId = 0x80AB;
        config.info.vendorId = 0x0038;
        config.info.smallDestId = 0x12;
        config.searchStatus = 1;
        config.searchReplyPort = FreeLoopbackUdpPort();
        m_probe = std::make_unique<CSimProbe>(config);
        m_responder = std::make_unique<CSimSearchResponder>(*m_probe);
        std::string error;
        EXPECT_TRUE(m_responder->Start(error)) << error;
        m_link.broadcastAddress = kLoopback;
        m_link.searchPort = m_responder->Port();
        m_link.searchReplyPort = config.searchReplyPort;
    }

    std::unique_ptr<CConnectDlgEx> OpenDialog()
    {
        auto dialog =
            std::make_unique<CConnectDlgEx>(ConnectPreferences{}, std::vector<int32_t>{1, 2}, nullptr);
        dialog->EthernetPage()->SetLinkSettings(m_link);
        dialog->show();
        return dialog;
    }

    // Lets the dialog's timer run until done says so, for at most five seconds.
    template <typename Done>
    static bool RunUntil(Done done)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        for (int i = 0; i < 1000 && !done() && elapsed.elapsed() < 5000; ++i)
        {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        return done();
    }
    static bool WaitForRows(CConnectDlgEx& dialog, int rows)
    {
        return RunUntil([&] { return dialog.EthernetPage()->TargetList()->topLevelItemCount() == rows; });
    }

    CTempSettings m_settings;
    CScriptedPrompt m_prompt;
    CManualClock m_clock{1000};
    ProbeLinkSettings m_link;
    std::unique_ptr<CSimProbe> m_probe;
    std::unique_ptr<CSimSearchResponder> m_responder;
};

TEST_F(ConnectDlgExTest, FindTargetsFillsTheListWithoutBlockingAndConnectYieldsTheProbe)
{
    auto dialog = OpenDialog();
    EXPECT_EQ(dialog->windowTitle(), "Connect To Target");
    QStringList tabs;
    for (int i = 0; i < dialog->Tabs()->count(); ++i)
        tabs << dialog->Tabs()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Ethernet", "Internet", "RS232", "JTAG", "I2C", "PCIe"}));

    dialog->EthernetPage()->FindButton()->click();
    EXPECT_EQ(dialog->windowTitle(), "Searching for target endpoints...");
    EXPECT_FALSE(dialog->EthernetPage()->FindButton()->isEnabled());
    ASSERT_TRUE(WaitForRows(*dialog, 1));
    QTreeWidgetItem* row = dialog->EthernetPage()->TargetList()->topLevelItem(0);
    QStringList texts;
    for (int c = 0; c < row->columnCount(); ++c)
        texts << row->text(c);
    EXPECT_EQ(texts, (QStringList{"127.0.0.1", "80ABh", "0038h", "18", "X", "TCP", "Ready"}));

    m_clock.Advance(3000);
    EXPECT_TRUE(RunUntil([&] { return !dialog->EthernetPage()->IsSearching(); }));
    EXPECT_EQ(dialog->windowTitle(), "Connect to Target");
    // The list was filled again when the search ended.
    dialog->EthernetPage()->TargetList()->setCurrentItem(
        dialog->EthernetPage()->TargetList()->topLevelItem(0));
    SaveScreen(*dialog, "connect-dialog");

    dialog->ConnectButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->DialogKind(), 1);
    EXPECT_EQ(dialog->Parameter(), kLoopback);
    // The probe found is kept for the next time.
    CTargetList saved;
    saved.Load();
    ASSERT_EQ(saved.Rows().size(), 1u);
    EXPECT_EQ(saved.Rows()[0].address, kLoopback);
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_F(ConnectDlgExTest, ConnectWithoutARowKeepsTheDialogOpen)
{
    auto dialog = OpenDialog();
    dialog->ConnectButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(m_prompt.BeepCount(), 1);

    dialog->Tabs()->setCurrentIndex(CONNECT_TAB_INTERNET);
    dialog->InternetPage()->AddressEdit()->setText("10.0.0.300");
    dialog->ConnectButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(m_prompt.LastText(), "Please enter a valid IP address.");
    dialog->InternetPage()->AddressEdit()->setText(" 10.0.0.30 ");
    dialog->ConnectButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->DialogKind(), 3);
    EXPECT_EQ(dialog->Parameter(), 0x0A00001Eu);
    EXPECT_EQ(dialog->Preferences().defaultIpAddress, 0x0A00001Eu);
}

TEST_F(ConnectDlgExTest, ConnectOrCancelDuringASearchStopsIt)
{
    auto dialog = OpenDialog();
    dialog->EthernetPage()->FindButton()->click();
    ASSERT_TRUE(dialog->EthernetPage()->IsSearching());
    dialog->ConnectButton()->click(); // no row chosen yet: refused, but the search is over
    EXPECT_FALSE(dialog->EthernetPage()->IsSearching());
    EXPECT_EQ(dialog->windowTitle(), "Connect to Target");
    EXPECT_TRUE(dialog->isVisible());
    dialog->EthernetPage()->FindButton()->click();
    ASSERT_TRUE(dialog->EthernetPage()->IsSearching());
    dialog->reject();
    EXPECT_FALSE(dialog->EthernetPage()->IsSearching());
}

TEST(RunConnectDialog, AnAnswerSetByATestStandsInForTheWindow)
{
    SetConnectDialogAnswer(
        [](int32_t& kind, uint32_t& parameter)
        {
            kind = 2;
            parameter = 0x7F000001;
            return true;
        });
    int32_t kind = 0;
    uint32_t parameter = 0;
    EXPECT_TRUE(RunConnectDialog(nullptr, kind, parameter));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(parameter, 0x7F000001u);
    SetConnectDialogAnswer([](int32_t&, uint32_t&) { return false; });
    EXPECT_FALSE(RunConnectDialog(nullptr, kind, parameter));
    SetConnectDialogAnswer({});
}
} // namespace
