#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

// A plain socket on a loopback address, for playing a peer that misbehaves in ways the simulated
// probe does not.
class CLoopbackSocket
{
public:
    CLoopbackSocket(int type, const char* address = "127.0.0.1")
        : m_fd(socket(AF_INET, type | SOCK_CLOEXEC, 0))
    {
        sockaddr_in local = Address(address, 0);
        bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        socklen_t length = sizeof local;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length);
        m_port = ntohs(local.sin_port);
    }
    ~CLoopbackSocket() { Close(); }
    CLoopbackSocket(const CLoopbackSocket&) = delete;
    CLoopbackSocket& operator=(const CLoopbackSocket&) = delete;

    uint16_t Port() const { return m_port; }
    int Descriptor() const { return m_fd; }
    void Close()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }
    bool SendTo(uint16_t port, const std::string& bytes)
    {
        const sockaddr_in target = Address("127.0.0.1", port);
        return sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                      sizeof target) == static_cast<ssize_t>(bytes.size());
    }

    static sockaddr_in Address(const char* text, uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, text, &address.sin_addr);
        address.sin_port = htons(port);
        return address;
    }

private:
    int m_fd;
    uint16_t m_port = 0;
};

constexpr uint32_t kLoopback = 0x7F000001;

// A loopback UDP port that was free a moment ago: bound by the kernel's choice, then let go.
inline uint16_t FreeLoopbackUdpPort()
{
    CLoopbackSocket socket(SOCK_DGRAM);
    return socket.Port();
}
