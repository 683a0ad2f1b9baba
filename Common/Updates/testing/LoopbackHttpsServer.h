#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// An HTTPS server on 127.0.0.1 (a free port) for tests: a certificate for 127.0.0.1 made with openssl
// in folder when it starts, and a scripted reply per path (404 for any other), each connection
// answered once and closed. Stopped by its destructor; it serves at most 200 connections.
class CLoopbackHttpsServer
{
public:
    explicit CLoopbackHttpsServer(const std::string& folder);
    ~CLoopbackHttpsServer();
    CLoopbackHttpsServer(const CLoopbackHttpsServer&) = delete;
    CLoopbackHttpsServer& operator=(const CLoopbackHttpsServer&) = delete;

    bool IsRunning() const { return m_thread.joinable(); }
    // The file of the certificate to trust (it is its own authority).
    const std::string& CertificateFile() const { return m_certificate; }
    uint16_t Port() const { return m_port; }
    std::string Address(const std::string& path) const;

    // reply is sent whole as it stands (status line, headers, body).
    void SetReply(const std::string& path, std::string reply);
    // A 200 answer with an exact Content-Length.
    void SetFile(const std::string& path, const std::string& body);
    int Requests(const std::string& path) const;

    static std::string OkReply(const std::string& body);
    static std::string RedirectReply(const std::string& location);

private:
    void Serve();
    void Answer(int client);
    std::string ReplyFor(const std::string& path);

    std::string m_certificate;
    std::string m_key;
    void* m_context = nullptr; // SSL_CTX
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    std::map<std::string, std::string> m_replies;
    std::map<std::string, int> m_requests;
    std::thread m_thread;
};
