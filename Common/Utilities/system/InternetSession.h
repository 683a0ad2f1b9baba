#pragma once

#include <string>

typedef void CURL;

// A session of the update check and the update manager over libcurl: one handle reused for every
// transfer, with the certificates of https peers always checked and redirects followed only to http
// and https. Not safe to share between threads.
class CInternetSession
{
public:
    explicit CInternetSession(const std::string& agent = "Tarnwick");
    ~CInternetSession();
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    bool IsOpen() const { return m_curl != nullptr; }
    // The handle, reset to the session's options for a new transfer.
    CURL* Begin();

private:
    CURL* m_curl;
    std::string m_agent;
};
