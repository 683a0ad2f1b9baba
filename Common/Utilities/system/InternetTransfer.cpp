/*
 * Fetches http and https resources into memory or into a file and tells the user when that fails.
 * Both ways run through Transfer, which puts the address in canonical form, attaches a CurlSink to
 * the session's handle and reduces the outcome to a TransferEnd. The caller's store function
 * decides where the bytes go, and the caller turns the TransferEnd into a message. The address
 * helpers use curl's own URL parser, so they read an address as the transfer will.
 */
#include "InternetTransfer.h"

#include "CurlSink.h"
#include "InternetSession.h"
#include "SafeFile.h"
#include "UserPrompt.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <memory>
#include <string_view>

namespace
{
using UrlPtr = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

UrlPtr ParseUrl(const std::string& address)
{
    UrlPtr url(curl_url(), &curl_url_cleanup);
    // An address that does not parse gives a null pointer, which callers must test.
    if (url && curl_url_set(url.get(), CURLUPART_URL, address.c_str(), CURLU_URLENCODE) != CURLUE_OK)
        url.reset();
    return url;
}

std::string UrlPart(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text)
        return {};
    // Copied first, because curl allocated the text and it has to be released with curl_free.
    std::string value(text);
    curl_free(text);
    return value;
}

enum class TransferEnd
{
    Done,
    OpenFailed,
    ReadFailed,
    StoreFailed,
    Stopped,
};

// Takes the address by value, so the canonical form stays in here and messages show what the
// caller passed.
TransferEnd Transfer(CInternetSession& session, std::string address, CurlSink& sink)
{
    CURL* curl = session.Begin();
    if (!curl || !CanonicalInternetAddress(address))
        return TransferEnd::OpenFailed;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    sink.Attach(curl);
    const CURLcode code = curl_easy_perform(curl);
    // Tested before the curl code: a refused store also makes curl fail, and would otherwise pass
    // for an open or read failure.
    if (sink.storeFailed)
        return TransferEnd::StoreFailed;
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return TransferEnd::Stopped;
    // Without a single byte the address counts as not opened, as with an HTTP error status; after
    // some bytes it is a read failure.
    if (code != CURLE_OK)
        return sink.received == 0 ? TransferEnd::OpenFailed : TransferEnd::ReadFailed;
    // Curl can succeed with the wrong length: 900 bytes of an expected 1000 is a read failure. An
    // expected size of 0 skips the test.
    if (sink.expected != 0 && sink.received != sink.expected)
        return TransferEnd::ReadFailed;
    return TransferEnd::Done;
}

void ShowOpenFailure(const std::string& address)
{
    ShowMessage("Unable to open session with " + InternetHostName(address) + ".");
}
} // namespace

bool IsInternetConnected(const CInternetSession* session)
{
    if (!session || !session->IsOpen())
        return false;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    bool up = false;
    // Stops at the first interface that qualifies; entries without an address are passed over.
    for (const ifaddrs* entry = interfaces; entry && !up; entry = entry->ifa_next)
        up = entry->ifa_addr && (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING) &&
             !(entry->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(interfaces);
    return up;
}

bool CanonicalInternetAddress(std::string& address)
{
    const UrlPtr url = ParseUrl(address);
    if (!url)
        return false;
    const std::string scheme = UrlPart(url.get(), CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https")
        return false;
    const std::string canonical = UrlPart(url.get(), CURLUPART_URL);
    if (canonical.empty())
        return false;
    address = canonical;
    return true;
}

std::string InternetHostName(const std::string& address)
{
    const UrlPtr url = ParseUrl(address);
    const std::string host = url ? UrlPart(url.get(), CURLUPART_HOST) : std::string();
    return host.empty() ? address : host;
}

bool FetchToMemory(CInternetSession& session, const std::string& address, size_t maxBytes,
                   std::vector<uint8_t>& bytes)
{
    bytes.clear();
    CurlSink sink;
    sink.store = [&](const uint8_t* data, size_t size)
    {
        // The difference cannot wrap, since bytes never grows past maxBytes. With 900 of 1000
        // held, a piece of 101 is refused and ends as a read error.
        if (size > maxBytes - bytes.size())
            return false;
        bytes.insert(bytes.end(), data, data + size);
        return true;
    };
    switch (Transfer(session, address, sink))
    {
    case TransferEnd::Done:
        return true;
    case TransferEnd::OpenFailed:
        ShowOpenFailure(address);
        break;
    case TransferEnd::ReadFailed:
    case TransferEnd::StoreFailed:
        ShowMessage("Read error encountered.");
        break;
    case TransferEnd::Stopped:
        break;
    }
    // No partial data is left for the caller.
    bytes.clear();
    return false;
}

bool DownloadToFile(CInternetSession& session, const std::string& address, const std::string& localPath,
                    uint64_t expectedSize, const TransferProgress& progress)
{
    if (!session.IsOpen())
    {
        ShowOpenFailure(address);
        return false;
    }
    // The file is created once the address has answered, so an address that cannot be opened leaves a
    // file of that name as it was.
    CUniqueFd file;
    bool createFailed = false;
    const auto create = [&]
    {
        // Opens at most once: later pieces reuse the file, and a failed attempt is not repeated.
        if (!file && !createFailed)
        {
            // O_NOFOLLOW makes the open fail when localPath is itself a symbolic link.
            file = CUniqueFd(
                ::open(localPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
            createFailed = !file;
        }
        return bool(file);
    };
    CurlSink sink;
    sink.progress = &progress;
    sink.expected = expectedSize;
    sink.store = [&](const uint8_t* data, size_t size)
    {
        return create() &&
               WriteAllToFd(file.Get(), std::string_view(reinterpret_cast<const char*>(data), size)) == 0;
    };
    const TransferEnd end = Transfer(session, address, sink);
    // An empty resource never calls store, so its file is created here. After a failed open create
    // is not called, which spares an existing file.
    if (createFailed || (end == TransferEnd::Done && !create()))
    {
        ShowMessage("Unable to create the local file.  Possible permissions problem.");
        return false;
    }
    // Closing is part of the result, as a write error may be reported only then.
    if (end == TransferEnd::OpenFailed)
        ShowOpenFailure(address);
    else if (end == TransferEnd::ReadFailed)
        ShowMessage("Read error encountered.");
    else if (end == TransferEnd::StoreFailed || file.Close() != 0)
    {
        ShowMessage("Write error encountered.");
        return false;
    }
    return end == TransferEnd::Done;
}

std::string PlainDownloadName(const std::string& serverName)
{
    const size_t slash = serverName.find_last_of("/\\");
    std::string name = slash == std::string::npos ? serverName : serverName.substr(slash + 1);
    const size_t query = name.find_first_of("?#");
    if (query != std::string::npos)
        name.erase(query);
    // Tested after the query is cut, since "..?x" becomes ".." only then.
    if (name == "." || name == ".." || name.find('\0') != std::string::npos)
        return {};
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20)
            return {};
    return name;
}
