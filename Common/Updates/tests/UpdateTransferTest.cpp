#include "UpdateTransfer.h"

#include "InternetSession.h"
#include "LoopbackHttpsServer.h"
#include "ReleaseInfo.h"
#include "TemporarySettings.h"
#include "UpdateServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t Crc(const std::string& bytes)
{
    return FileCrc32(0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class UpdateTransfer : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.IsRunning());
        m_update.baseAddress = m_server.Address("/tarnwick4");
        m_update.certificateFile = m_server.CertificateFile();
        m_target = m_settings.Folder() / "downloads";
        fs::create_directory(m_target);
    }
    TransferStatus Download(const std::string& path, const ExpectedFile& expected,
                            const std::string& name = "r.deb")
    {
        return DownloadUpdateFile(m_session, m_update, m_server.Address(path), m_target.string(), name,
                                  expected, {}, m_path);
    }
    // Nothing but what was downloaded whole is left in the folder.
    std::vector<std::string> FolderContents() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_target))
            names.push_back(entry.path().filename().string());
        return names;
    }

    CTemporarySettings m_settings;
    CLoopbackHttpsServer m_server{m_settings.Folder().string()};
    CInternetSession m_session;
    UpdateServer m_update;
    fs::path m_target;
    std::string m_path;
};

const std::string kRelease(10000, 'r');

TEST_F(UpdateTransfer, AGoodDownloadIsRenamedIntoPlace)
{
    m_server.SetFile("/r.deb", kRelease);
    ASSERT_EQ(Download("/r.deb", {kRelease.size(), 0, true, Crc(kRelease)}), TransferStatus::Ok);
    EXPECT_EQ(m_path, (m_target / "r.deb").string());
    EXPECT_EQ(ReadText(m_path), kRelease);
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"r.deb"});
}

TEST_F(UpdateTransfer, ABadDownloadLeavesNothingAndKeepsAnOldFile)
{
    std::string flipped = kRelease;
    flipped[5000] ^= 1;
    m_server.SetFile("/flipped", flipped);
    m_server.SetFile("/long", kRelease + "x");
    m_server.SetFile("/short", kRelease.substr(1));
    m_server.SetReply("/early",
                      "HTTP/1.1 200 OK\r\nContent-Length: 10000\r\n\r\n" + kRelease.substr(0, 4000));
    m_server.SetReply("/to-http", CLoopbackHttpsServer::RedirectReply("http://127.0.0.1:1/r.deb"));
    m_server.SetReply("/to-file", CLoopbackHttpsServer::RedirectReply("file:///etc/passwd"));
    m_server.SetReply("/missing", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnone");
    std::ofstream(m_target / "r.deb") << "old";
    const ExpectedFile expected{kRelease.size(), 0, true, Crc(kRelease)};
    const struct
    {
        const char* path;
        TransferStatus status;
    } cases[] = {
        {"/flipped", TransferStatus::CrcMismatch}, {"/long", TransferStatus::TooLarge},
        {"/short", TransferStatus::SizeMismatch},  {"/early", TransferStatus::ReadFailed},
        {"/to-http", TransferStatus::NotAllowed},  {"/to-file", TransferStatus::NotAllowed},
        {"/missing", TransferStatus::OpenFailed},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Download(c.path, expected), c.status) << c.path;
        EXPECT_EQ(FolderContents(), std::vector<std::string>{"r.deb"}) << c.path;
        EXPECT_EQ(ReadText(m_target / "r.deb"), "old") << c.path;
    }
}

TEST_F(UpdateTransfer, ANameFromTheServerStaysInTheFolder)
{
    m_server.SetFile("/r.deb", kRelease);
    const ExpectedFile expected{kRelease.size(), 0, true, Crc(kRelease)};
    ASSERT_EQ(Download("/r.deb", expected, "../../escape.deb"), TransferStatus::Ok);
    EXPECT_EQ(m_path, (m_target / "escape.deb").string());
    EXPECT_FALSE(fs::exists(m_settings.Folder() / "escape.deb"));
    for (const char* name : {"../../.bashrc", "..", "", "a/"})
        EXPECT_EQ(Download("/r.deb", expected, name), TransferStatus::BadName) << name;
    EXPECT_FALSE(fs::exists(m_settings.Folder() / ".bashrc"));
}

TEST_F(UpdateTransfer, OnlyHttpsUnlessTheUserNamedAnHttpServer)
{
    std::vector<uint8_t> bytes;
    EXPECT_EQ(FetchUpdateResource(m_session, m_update, "http://127.0.0.1:1/x", 10, bytes),
              TransferStatus::NotAllowed);
    EXPECT_EQ(FetchUpdateResource(m_session, m_update, "file:///etc/passwd", 10, bytes),
              TransferStatus::NotAllowed);
    UpdateServer plain = m_update;
    plain.baseAddress = "http://127.0.0.1:1/tarnwick4";
    EXPECT_TRUE(plain.AllowsHttp());
    EXPECT_EQ(FetchUpdateResource(m_session, plain, "http://127.0.0.1:1/x", 10, bytes),
              TransferStatus::OpenFailed);
}

TEST_F(UpdateTransfer, AnUntrustedCertificateIsRefused)
{
    m_server.SetFile("/info", "12345");
    std::vector<uint8_t> bytes;
    ASSERT_EQ(FetchUpdateResource(m_session, m_update, m_server.Address("/info"), 4097, bytes),
              TransferStatus::Ok);
    EXPECT_EQ(bytes.size(), 5u);
    UpdateServer untrusted = m_update;
    untrusted.certificateFile.clear(); // the system's authorities do not know the test's certificate
    EXPECT_EQ(FetchUpdateResource(m_session, untrusted, m_server.Address("/info"), 4097, bytes),
              TransferStatus::OpenFailed);
    // The read goes on to the end of the body, up to its cap.
    m_server.SetFile("/big", std::string(5000, 'b'));
    EXPECT_EQ(FetchUpdateResource(m_session, m_update, m_server.Address("/big"), 4097, bytes),
              TransferStatus::TooLarge);
}
} // namespace
