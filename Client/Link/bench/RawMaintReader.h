#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <ctime>

// The raw round trip the link's benchmarks measure against: single-word maintenance reads of the host
// (offset 60h) on a plain blocking TCP socket to a probe's server on loopback, in the pieces the client
// sends and reads them in (header, fixed part; reply header, fixed reply header, data), with nothing
// around them. The request bytes are typed here, not made by the client's encoder.
class CRawMaintReader
{
public:
    explicit CRawMaintReader(uint16_t port) : m_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const int on = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            Close();
    }
    ~CRawMaintReader() { Close(); }
    CRawMaintReader(const CRawMaintReader&) = delete;
    CRawMaintReader& operator=(const CRawMaintReader&) = delete;

    bool IsOpen() const { return m_fd >= 0; }

    // One round trip; false when the link is lost.
    bool Read()
    {
        send(m_fd, kHeader, sizeof kHeader, MSG_NOSIGNAL);
        send(m_fd, kBody, sizeof kBody, MSG_NOSIGNAL);
        return ReceiveAll(m_reply, 8) && ReceiveAll(m_reply + 8, 48) && ReceiveAll(m_reply + 56, 4);
    }

private:
    // Type 3, body of 36 bytes; destination FFFFFFFFh, offset 60h, one word of 4 bytes, stride 4.
    static constexpr uint8_t kHeader[8] = {0, 0, 0, 3, 0, 0, 0, 36};
    static constexpr uint8_t kBody[36] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0,    0,    0,    0x60, 0, 0, 0, 1,
                                          0, 0, 0, 4, 0,    0,    0,    4,    0, 0, 0, 0};

    bool ReceiveAll(uint8_t* buffer, size_t count)
    {
        for (size_t got = 0; got < count;)
        {
            const ssize_t n = recv(m_fd, buffer + got, count - got, 0);
            if (n <= 0)
                return false;
            got += static_cast<size_t>(n);
        }
        return true;
    }
    void Close()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

    int m_fd;
    uint8_t m_reply[8 + 48 + 4] = {};
};

// The calling thread's processor time: what the client itself spends, whatever else the machine runs.
inline double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
