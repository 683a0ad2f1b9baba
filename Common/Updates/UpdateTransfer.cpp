#include "UpdateTransfer.h"

#include "CurlSink.h"
#include "InternetSession.h"
#include "ReleaseInfo.h"
#include "UniqueFd.h"
#include "UpdateServer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
bool SchemeAllowed(const std::string& address, const UpdateServer& server)
{
    return address.rfind("https://", 0) == 0 || (server.AllowsHttp() && address.rfind("http://", 0) == 0);
}

using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

TransferStatus Transfer(CInternetSession& session, const UpdateServer& server, std::string address,
                        CurlSink& sink)
{
    if (!SchemeAllowed(address, server) || !CanonicalInternetAddress(address))
        return TransferStatus::NotAllowed;
    CURL* curl = session.Begin();
    if (!curl)
        return TransferStatus::OpenFailed;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, server.AllowsHttp() ? "http,https" : "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    if (!server.certificateFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, server.certificateFile.c_str());
    // The server's copy, not a cache's; and a stalled transfer ends instead of blocking the window.
    HeaderList headers(
        curl_slist_append(curl_slist_append(nullptr, "Cache-Control: no-cache"), "Pragma: no-cache"),
        &curl_slist_free_all);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    if (sink.limit != 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(sink.limit));
    sink.Attach(curl);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return TransferStatus::TooLarge;
    if (sink.storeFailed)
        return TransferStatus::WriteFailed;
    switch (code)
    {
    case CURLE_OK:
        return TransferStatus::Ok;
    case CURLE_ABORTED_BY_CALLBACK:
        return TransferStatus::Stopped;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return TransferStatus::NotAllowed;
    default:
        return sink.received == 0 ? TransferStatus::OpenFailed : TransferStatus::ReadFailed;
    }
}

// The temporary file of a download, removed unless it was renamed to its final name.
class CTemporaryFile
{
public:
    explicit CTemporaryFile(const std::string& finalPath)
    {
        const size_t slash = finalPath.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : finalPath.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
        m_path = folder + "." + name + ".part-XXXXXX";
        m_fd = CUniqueFd(mkostemp(m_path.data(), O_CLOEXEC));
        if (!m_fd)
            m_path.clear();
    }
    ~CTemporaryFile()
    {
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    int Fd() const { return m_fd.Get(); }
    bool IsOpen() const { return bool(m_fd); }
    bool Commit(const std::string& finalPath)
    {
        if (fsync(m_fd.Get()) != 0 || m_fd.Close() != 0 || rename(m_path.c_str(), finalPath.c_str()) != 0)
            return false;
        m_path.clear();
        return true;
    }

private:
    std::string m_path;
    CUniqueFd m_fd;
};

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = write(fd, data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}
} // namespace

TransferStatus FetchUpdateResource(CInternetSession& session, const UpdateServer& server,
                                   const std::string& address, size_t maxBytes, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    CurlSink sink;
    sink.limit = maxBytes;
    sink.store = [&](const uint8_t* data, size_t size)
    {
        bytes.insert(bytes.end(), data, data + size);
        return true;
    };
    const TransferStatus status = Transfer(session, server, address, sink);
    if (status != TransferStatus::Ok)
        bytes.clear();
    return status;
}

TransferStatus DownloadUpdateFile(CInternetSession& session, const UpdateServer& server,
                                  const std::string& address, const std::string& folder,
                                  const std::string& name, const ExpectedFile& expected,
                                  const TransferProgress& progress, std::string& path)
{
    const std::string plain = ReleaseFileName(name);
    if (plain.empty())
        return TransferStatus::BadName;
    path = JoinFolder(folder, plain);
    CTemporaryFile file(path);
    if (!file.IsOpen())
        return TransferStatus::CreateFailed;
    uint32_t crc = 0;
    CurlSink sink;
    sink.progress = &progress;
    sink.expected = expected.size;
    sink.limit = expected.size != 0 ? expected.size : expected.maxSize;
    sink.store = [&](const uint8_t* data, size_t size)
    {
        crc = FileCrc32(crc, data, size);
        return WriteAll(file.Fd(), data, size);
    };
    const TransferStatus status = Transfer(session, server, address, sink);
    if (status != TransferStatus::Ok)
        return status;
    if (expected.size != 0 && sink.received != expected.size)
        return TransferStatus::SizeMismatch;
    if (expected.checkCrc && crc != expected.crc)
        return TransferStatus::CrcMismatch;
    return file.Commit(path) ? TransferStatus::Ok : TransferStatus::WriteFailed;
}

std::string ReleaseFileName(const std::string& name)
{
    const std::string plain = PlainDownloadName(name);
    return plain.empty() || plain[0] == '.' ? std::string() : plain;
}

std::string JoinFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}
