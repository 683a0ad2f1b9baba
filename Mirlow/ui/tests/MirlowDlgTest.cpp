#include "MirlowDlg.h"

#include "InternetSession.h"
#include "LoopbackHttpsServer.h"
#include "ReleaseInfoFixture.h"
#include "ScreenShot.h"
#include "ScriptedPrompt.h"
#include "TemporarySettings.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
class MirlowDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.IsRunning());
        SetTestReleaseInfoKey();
        HandMadeReleaseInfo record;
        record.version = 0x04010005;
        record.updateAddress = m_server.Address("/release.deb");
        record.updateSize = 12345678;
        m_server.SetFile("/tarnwick4/TARNWICK4_RELEASEINFO", record.FileText());
    }

    CTemporarySettings m_settings;
    CLoopbackHttpsServer m_server{m_settings.Folder().string()};
    CScriptedPrompt m_prompt;
    CInternetSession m_session;
    CMirlowLogic m_logic{m_session, {m_server.Address("/tarnwick4"), m_server.CertificateFile(), ""}, {}};
    CMirlowDlg m_dialog{m_logic};
};

TEST_F(MirlowDlg, ShowsTheNewestReleaseAndOffersItsDownload)
{
    m_dialog.show();
    m_dialog.Open();
    EXPECT_EQ(m_dialog.VersionText(), QStringLiteral("Latest Version Available: 4.1.5"));
    EXPECT_EQ(m_dialog.SizeText(), QStringLiteral("File Size: 12345678 bytes"));
    EXPECT_TRUE(m_dialog.DownloadButton()->isVisible());
    SaveScreen(m_dialog, "mirlow");
}

TEST_F(MirlowDlg, WithoutReleaseInformationThereIsNothingToDownload)
{
    m_server.SetReply("/tarnwick4/TARNWICK4_RELEASEINFO", CLoopbackHttpsServer::OkReply(""));
    m_dialog.show();
    m_dialog.Open();
    EXPECT_EQ(m_prompt.LastText(), "Unable to retrieve update info.");
    EXPECT_EQ(m_dialog.VersionText(), QStringLiteral("Unable to access update info."));
    EXPECT_TRUE(m_dialog.SizeText().isEmpty());
    EXPECT_FALSE(m_dialog.DownloadButton()->isVisible());
}

TEST_F(MirlowDlg, WhileAClientHoldsItClosingOnlyHides)
{
    m_dialog.show();
    m_dialog.SetHeldByClient(true);
    m_dialog.reject();
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_EQ(m_dialog.result(), 0);
}
} // namespace
