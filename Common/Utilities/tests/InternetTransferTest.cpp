#include "InternetTransfer.h"
#include "InternetSession.h"

#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace
{
// A one-answer-at-a-time HTTP server on 127.0.0.1 that sends a scripted reply to every request, then
// closes the connection (so a reply may end before what its header announced). Stopped by its destructor.
class LoopbackHttpServer
{
public:
    explicit LoopbackHttpServer(std::string reply) : m_reply(std::move(reply))
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_listener, 4) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        close(m_listener);
    }

    std::string Address(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    void Serve()
    {
        // Bounded: at most 5 s and 20 connections.
        for (int round = 0; round < 50 && !m_stop; ++round)
        {
            pollfd ready{m_listener, POLLIN, 0};
            if (poll(&ready, 1, 100) != 1)
                continue;
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            ReadRequest(client);
            send(client, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
            close(client);
        }
    }
    static void ReadRequest(int client)
    {
        std::string request;
        char chunk[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384)
        {
            pollfd ready{client, POLLIN, 0};
            if (poll(&ready, 1, 1000) != 1)
                return;
            const ssize_t got = recv(client, chunk, sizeof chunk, 0);
            if (got <= 0)
                return;
            request.append(chunk, size_t(got));
        }
    }

    std::string m_reply;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

std::string Reply(const std::string& status, const std::string& body, size_t announced)
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(announced) +
           "\r\nConnection: close\r\n\r\n" + body;
}

class InternetTransfer : public testing::Test
{
protected:
    void SetUp() override
    {
        // Never through a proxy: the tests talk to 127.0.0.1 only.
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        std::string pattern = (std::filesystem::temp_directory_path() / "download-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    static std::string Contents(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path m_folder;
    CInternetSession m_session;
    CScriptedPrompt m_prompt;
};

TEST_F(InternetTransfer, FetchesAWholeResourceIntoMemory)
{
    const std::string body(872, 'r');
    LoopbackHttpServer server(Reply("200 OK", body, body.size()));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(FetchToMemory(m_session, server.Address("/release.bin"), 4096, bytes)) << m_prompt.LastText();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), body);
    EXPECT_FALSE(FetchToMemory(m_session, server.Address("/release.bin"), 100, bytes)) << "more than allowed";
    EXPECT_EQ(m_prompt.LastText(), "Read error encountered.");
}

TEST_F(InternetTransfer, DownloadsAFileAndReportsProgress)
{
    const std::string body(100000, 'd');
    LoopbackHttpServer server(Reply("200 OK", body, body.size()));
    uint64_t last = 0;
    const auto progress = [&](uint64_t received, uint64_t expected)
    {
        EXPECT_EQ(expected, body.size());
        last = received;
        return true;
    };
    ASSERT_TRUE(DownloadToFile(m_session, server.Address("/a"), m_folder / "a", body.size(), progress))
        << m_prompt.LastText();
    EXPECT_EQ(Contents(m_folder / "a"), body);
    EXPECT_EQ(last, body.size());
}

struct FailureCase
{
    const char* name;
    std::string reply;
    uint64_t expected;
    const char* message;
};

class InternetTransferFailure : public InternetTransfer, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(InternetTransferFailure, IsReportedAndNeverTakenForTheFile)
{
    LoopbackHttpServer server(GetParam().reply);
    EXPECT_FALSE(DownloadToFile(m_session, server.Address("/f"), m_folder / "f", GetParam().expected));
    EXPECT_EQ(m_prompt.LastText(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, InternetTransferFailure,
    testing::Values(
        FailureCase{"ClosedBeforeTheAnnouncedEnd", Reply("200 OK", "12345", 10), 10,
                    "Read error encountered."},
        // No length announced: only the expected size shows that the file is short.
        FailureCase{"ShorterThanExpected", "HTTP/1.0 200 OK\r\n\r\n12345", 10, "Read error encountered."},
        FailureCase{"LongerThanExpected", Reply("200 OK", "1234567890", 10), 4, "Read error encountered."},
        FailureCase{"ErrorPage", Reply("404 Not Found", "no such file", 12), 0,
                    "Unable to open session with 127.0.0.1."}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(InternetTransfer, ReportsWhatCannotBeOpenedOrCreated)
{
    std::string address;
    {
        LoopbackHttpServer server(Reply("200 OK", "x", 1));
        address = server.Address("/gone");
    }
    std::ofstream(m_folder / "gone") << "kept";
    EXPECT_FALSE(DownloadToFile(m_session, address, m_folder / "gone", 0));
    EXPECT_EQ(m_prompt.LastText(), "Unable to open session with 127.0.0.1.");
    EXPECT_EQ(Contents(m_folder / "gone"), "kept") << "a file of the name stays as it was";
    {
        LoopbackHttpServer missing(Reply("404 Not Found", "no such file", 12));
        EXPECT_FALSE(DownloadToFile(m_session, missing.Address("/gone"), m_folder / "gone", 0));
        EXPECT_EQ(Contents(m_folder / "gone"), "kept");
    }
    {
        LoopbackHttpServer empty(Reply("200 OK", "", 0));
        EXPECT_TRUE(DownloadToFile(m_session, empty.Address("/e"), m_folder / "e", 0)) << m_prompt.LastText();
        EXPECT_TRUE(std::filesystem::is_regular_file(m_folder / "e"))
            << "an empty resource still makes its file";
    }

    LoopbackHttpServer server(Reply("200 OK", "x", 1));
    EXPECT_FALSE(DownloadToFile(m_session, server.Address("/x"), m_folder / "missing" / "x", 0));
    EXPECT_EQ(m_prompt.LastText(), "Unable to create the local file.  Possible permissions problem.");
    EXPECT_FALSE(DownloadToFile(m_session, "file:///etc/passwd", m_folder / "p", 0)) << "http and https only";
}

TEST_F(InternetTransfer, StopsQuietlyWhenAskedTo)
{
    const std::string body(200000, 's');
    LoopbackHttpServer server(Reply("200 OK", body, body.size()));
    m_prompt.Clear();
    EXPECT_FALSE(DownloadToFile(m_session, server.Address("/s"), m_folder / "s", body.size(),
                                [](uint64_t, uint64_t) { return false; }));
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST(InternetAddress, IsCanonicalAndNamesItsHost)
{
    std::string address = "HTTP://Updates.Example.COM/releases/a b.bin";
    ASSERT_TRUE(CanonicalInternetAddress(address));
    EXPECT_EQ(address, "http://Updates.Example.COM/releases/a%20b.bin");
    EXPECT_EQ(InternetHostName(address), "Updates.Example.COM");
    for (std::string refused : {"ftp://example.com/x", "not an address", ""})
    {
        const std::string before = refused;
        EXPECT_FALSE(CanonicalInternetAddress(refused)) << before;
        EXPECT_EQ(refused, before);
    }
    EXPECT_FALSE(IsInternetConnected(nullptr));
}

TEST(InternetAddress, ServerFileNamesBecomePlainNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Tarnwick-4.1.3.tar.gz", "Tarnwick-4.1.3.tar.gz"},
        {"../../.bashrc", ".bashrc"},
        {"..\\..\\evil.exe", "evil.exe"},
        {"/etc/passwd", "passwd"},
        {"setup.bin?session=1#top", "setup.bin"},
        {"..", ""},
        {"dir/", ""},
        {"bad\nname", ""},
    };
    for (const auto& [server, plain] : cases)
        EXPECT_EQ(PlainDownloadName(server), plain) << server;
}
} // namespace
