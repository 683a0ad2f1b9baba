#include "MirlowLogic.h"

#include "InternetSession.h"
#include "LoopbackHttpsServer.h"
#include "RecordingDesktopOpener.h"
#include "ReleaseInfoFixture.h"
#include "ScriptedPrompt.h"
#include "TemporarySettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

const std::string kRelease(20000, 'R');

class MirlowLogic : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.IsRunning());
        SetTestReleaseInfoKey();
        m_folder = m_settings.Folder() / "chosen";
        fs::create_directory(m_folder);
        m_server.SetFile("/release.deb", kRelease);
        Publish(Record());
    }
    HandMadeReleaseInfo Record() const
    {
        HandMadeReleaseInfo record;
        record.version = 0x04010005;
        record.updateAddress = m_server.Address("/release.deb");
        record.updateSize = uint32_t(kRelease.size());
        record.updateCrc = FileCrc32(0, reinterpret_cast<const uint8_t*>(kRelease.data()), kRelease.size());
        return record;
    }
    void Publish(const HandMadeReleaseInfo& record)
    {
        m_server.SetFile("/tarnwick4/TARNWICK4_RELEASEINFO", record.FileText());
    }
    std::vector<std::string> Chosen() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    CTemporarySettings m_settings;
    CLoopbackHttpsServer m_server{m_settings.Folder().string()};
    CScriptedPrompt m_prompt;
    CRecordingDesktopOpener m_opener;
    CInternetSession m_session;
    UpdateServer m_update{m_server.Address("/tarnwick4"), m_server.CertificateFile(),
                          "https://www.example.com/"};
    fs::path m_folder;
    std::string m_folderAnswer;
    CMirlowLogic m_logic{m_session, m_update,
                         [this](const std::string&, std::string& folder)
                         {
                             folder = m_folderAnswer;
                             return !folder.empty();
                         }};
};

TEST_F(MirlowLogic, ShowsTheNewestVersionAndItsSize)
{
    HandMadeReleaseInfo record = Record();
    record.updateSize = 12345678;
    Publish(record);
    CMirlowLogic logic(m_session, m_update, {});
    ASSERT_TRUE(logic.LoadReleaseInfo()) << m_prompt.LastText();
    EXPECT_EQ(logic.VersionLine(), "Latest Version Available: 4.1.5");
    EXPECT_EQ(logic.SizeLine(), "File Size: 12345678 bytes");
}

TEST_F(MirlowLogic, EachMalformedFileHasItsMessage)
{
    std::string good = Record().FileText();
    std::string version2 = std::string(good).append(28, '\0');
    version2[4] = 2;
    std::string flipped = good;
    flipped[500] ^= 4;
    const struct
    {
        std::string reply;
        const char* message;
    } cases[] = {
        {CLoopbackHttpsServer::OkReply(""), "Unable to retrieve update info."},
        {CLoopbackHttpsServer::OkReply("123456"), "Invalid update info size."},
        {CLoopbackHttpsServer::OkReply(good.substr(0, 871)), "Invalid update info size.."},
        {CLoopbackHttpsServer::OkReply(good + "x"), "Invalid update info size.."},
        {CLoopbackHttpsServer::OkReply(version2), "Invalid update info header. Unable to check for updates."},
        {CLoopbackHttpsServer::OkReply(std::string(5000, 'x')), "Invalid update info size.."},
        {CLoopbackHttpsServer::OkReply(flipped),
         "Update information is corrupt.  Unable to determine if updates are available."},
        {"HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n",
         "Unable to access update information from 127.0.0.1."},
    };
    for (const auto& c : cases)
    {
        m_server.SetReply("/tarnwick4/TARNWICK4_RELEASEINFO", c.reply);
        EXPECT_FALSE(m_logic.LoadReleaseInfo()) << c.message;
        EXPECT_EQ(m_prompt.LastText(), c.message);
        EXPECT_EQ(m_logic.VersionLine(), "Unable to access update info.");
        EXPECT_EQ(m_logic.DownloadNow(), CMirlowLogic::DownloadEnd::NotStarted);
    }
}

TEST_F(MirlowLogic, DownloadsTheReleaseAndNeverRunsIt)
{
    ASSERT_TRUE(m_logic.LoadReleaseInfo());
    m_folderAnswer = m_folder.string() + "/"; // a folder that ends in its separator gets no second one
    m_prompt.QueueAnswer(IDYES);
    ASSERT_EQ(m_logic.DownloadNow(), CMirlowLogic::DownloadEnd::Shown) << m_prompt.LastText();
    EXPECT_EQ(m_logic.DownloadedPath(), m_folder.string() + "/tarnwick_4.1.4_amd64.deb");
    EXPECT_EQ(Chosen(), std::vector<std::string>{"tarnwick_4.1.4_amd64.deb"});
    EXPECT_EQ(m_opener.opened, std::vector<std::string>{m_folderAnswer}); // the folder, not the file
    EXPECT_EQ(m_logic.StatusLine(), "");
}

TEST_F(MirlowLogic, ABadDownloadIsRefusedAndLeavesNothing)
{
    const struct
    {
        const char* name;
        void (*edit)(HandMadeReleaseInfo&, CLoopbackHttpsServer&);
        const char* message;
    } cases[] = {
        {"bit flip",
         [](HandMadeReleaseInfo&, CLoopbackHttpsServer& s)
         { s.SetFile("/release.deb", std::string(kRelease).replace(7, 1, "S")); },
         "Downloaded file is corrupt.  Please try again."},
        {"truncated",
         [](HandMadeReleaseInfo&, CLoopbackHttpsServer& s) { s.SetFile("/release.deb", kRelease.substr(1)); },
         "Downloaded file is corrupt.  Please try again."},
        {"oversized",
         [](HandMadeReleaseInfo&, CLoopbackHttpsServer& s) { s.SetFile("/release.deb", kRelease + "++"); },
         "Downloaded file is corrupt.  Please try again."},
        {"escaping name",
         [](HandMadeReleaseInfo& r, CLoopbackHttpsServer&) { r.updateName = "../../.bashrc"; },
         "The update file's name \"../../.bashrc\" is not a plain file name, so it was not downloaded."},
        {"plain http",
         [](HandMadeReleaseInfo& r, CLoopbackHttpsServer&) { r.updateAddress = "http://127.0.0.1:1/r.deb"; },
         "The update file's address is not a secure (https) address of the update server, so it was not "
         "downloaded."},
    };
    m_folderAnswer = m_folder.string();
    for (const auto& c : cases)
    {
        m_server.SetFile("/release.deb", kRelease);
        HandMadeReleaseInfo record = Record();
        c.edit(record, m_server);
        Publish(record);
        ASSERT_TRUE(m_logic.LoadReleaseInfo()) << c.name;
        EXPECT_EQ(m_logic.DownloadNow(), CMirlowLogic::DownloadEnd::Failed) << c.name;
        EXPECT_EQ(m_prompt.LastText(), c.message) << c.name;
        EXPECT_TRUE(Chosen().empty()) << c.name;
        EXPECT_FALSE(fs::exists(m_settings.Folder() / ".bashrc"));
    }
    EXPECT_TRUE(m_opener.opened.empty());
}
} // namespace
