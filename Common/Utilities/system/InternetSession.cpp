/*
 * Owns one curl handle and prepares it for each transfer. The constructor creates it, Begin sets
 * its options afresh, and the destructor frees it.
 */
#include "InternetSession.h"

#include <curl/curl.h>

#include <mutex>

namespace
{
void InitialiseCurlOnce()
{
    // The global setup must come before the first handle, and once is enough for all sessions.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
} // namespace

CInternetSession::CInternetSession(const std::string& agent) : m_curl(nullptr), m_agent(agent)
{
    InitialiseCurlOnce();
    m_curl = curl_easy_init();
}

CInternetSession::~CInternetSession()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
}

CURL* CInternetSession::Begin()
{
    if (!m_curl)
        return nullptr;
    // Clears the options of the previous transfer, while curl keeps its open connections for
    // reuse.
    curl_easy_reset(m_curl);
    curl_easy_setopt(m_curl, CURLOPT_USERAGENT, m_agent.c_str());
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_curl, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for timeouts, which matters in a program with threads.
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, 20L);
    // An error page is not the file asked for.
    curl_easy_setopt(m_curl, CURLOPT_FAILONERROR, 1L);
    return m_curl;
}
