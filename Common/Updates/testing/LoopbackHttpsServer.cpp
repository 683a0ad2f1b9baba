#include "LoopbackHttpsServer.h"

#include "ProcessRunner.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
bool MakeCertificate(const std::string& certificate, const std::string& key)
{
    ProcessRequest request;
    request.program = "openssl";
    request.arguments = {"req",
                         "-x509",
                         "-newkey",
                         "ec",
                         "-pkeyopt",
                         "ec_paramgen_curve:prime256v1",
                         "-nodes",
                         "-days",
                         "1",
                         "-subj",
                         "/CN=127.0.0.1",
                         "-addext",
                         "subjectAltName=IP:127.0.0.1",
                         "-keyout",
                         key,
                         "-out",
                         certificate};
    request.timeLimitMs = 20000;
    return GetProcessRunner().Run(request).Succeeded();
}
} // namespace

CLoopbackHttpsServer::CLoopbackHttpsServer(const std::string& folder)
    : m_certificate(folder + "/loopback-cert.pem"), m_key(folder + "/loopback-key.pem")
{
    if (!MakeCertificate(m_certificate, m_key))
        return;
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    m_context = context;
    if (!context || SSL_CTX_use_certificate_file(context, m_certificate.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, m_key.c_str(), SSL_FILETYPE_PEM) != 1)
        return;
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(m_listener, 8) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

CLoopbackHttpsServer::~CLoopbackHttpsServer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        close(m_listener);
    SSL_CTX_free(static_cast<SSL_CTX*>(m_context));
}

std::string CLoopbackHttpsServer::Address(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

void CLoopbackHttpsServer::SetReply(const std::string& path, std::string reply)
{
    std::lock_guard lock(m_lock);
    m_replies[path] = std::move(reply);
}

void CLoopbackHttpsServer::SetFile(const std::string& path, const std::string& body)
{
    SetReply(path, OkReply(body));
}

int CLoopbackHttpsServer::Requests(const std::string& path) const
{
    std::lock_guard lock(m_lock);
    const auto found = m_requests.find(path);
    return found == m_requests.end() ? 0 : found->second;
}

std::string CLoopbackHttpsServer::OkReply(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

std::string CLoopbackHttpsServer::RedirectReply(const std::string& location)
{
    return "HTTP/1.1 302 Found\r\nLocation: " + location +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

std::string CLoopbackHttpsServer::ReplyFor(const std::string& path)
{
    std::lock_guard lock(m_lock);
    ++m_requests[path];
    const auto found = m_replies.find(path);
    return found != m_replies.end()
               ? found->second
               : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

void CLoopbackHttpsServer::Serve()
{
    for (int served = 0; served < 200 && !m_stop;)
    {
        pollfd ready{m_listener, POLLIN, 0};
        if (poll(&ready, 1, 50) != 1)
            continue;
        const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        ++served;
        Answer(client);
        close(client);
    }
}

void CLoopbackHttpsServer::Answer(int client)
{
    const timeval limit{2, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(m_context));
    SSL_set_fd(ssl, client);
    if (SSL_accept(ssl) == 1)
    {
        std::string request;
        char chunk[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384)
        {
            const int got = SSL_read(ssl, chunk, sizeof chunk);
            if (got <= 0)
                break;
            request.append(chunk, size_t(got));
        }
        const size_t start = request.find(' ');
        const size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
        if (end != std::string::npos)
        {
            const std::string reply = ReplyFor(request.substr(start + 1, end - start - 1));
            SSL_write(ssl, reply.data(), int(reply.size()));
        }
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
}
