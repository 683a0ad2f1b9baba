#include "SimProbeSerial.h"

#include "ByteOrder.h"
#include "FrameHeader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace
{
bool WriteAll(int fd, const uint8_t* bytes, size_t count)
{
    size_t done = 0;
    while (done < count)
    {
        const ssize_t n = write(fd, bytes + done, count - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno == EAGAIN)
        {
            pollfd entry{fd, POLLOUT, 0};
            if (poll(&entry, 1, 1000) <= 0)
                return false;
        }
        else if (n < 0 && errno != EINTR)
            return false;
    }
    return true;
}
} // namespace

CSimProbeSerial::CSimProbeSerial(const ProbeSimConfig& config) : m_probe(config)
{
    m_parser.SetListener(&m_collector);
}

CSimProbeSerial::~CSimProbeSerial()
{
    Stop();
}

bool CSimProbeSerial::Start(std::string& error)
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
    {
        error = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    m_path = ptsname(m_master);
    m_slave = open(m_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (m_slave < 0 || tcgetattr(m_slave, &raw) != 0)
    {
        error = "cannot open " + m_path + ": " + std::strerror(errno);
        return false;
    }
    cfmakeraw(&raw);
    tcsetattr(m_slave, TCSANOW, &raw);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CSimProbeSerial::Stop()
{
    if (m_thread.joinable())
    {
        m_stop = true;
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    for (int* fd : {&m_master, &m_slave, &m_wake})
        if (*fd >= 0)
        {
            close(*fd);
            *fd = -1;
        }
}

void CSimProbeSerial::Run()
{
    pollfd fds[2] = {{m_wake, POLLIN, 0}, {m_master, POLLIN, 0}};
    while (!m_stop)
    {
        fds[0].revents = fds[1].revents = 0;
        if (poll(fds, 2, NextTimeoutMs()) < 0 && errno != EINTR)
            return;
        if (m_stop)
            return;
        if (fds[1].revents & POLLIN)
            ReadRequests();
        SendDue();
    }
}

void CSimProbeSerial::ReadRequests()
{
    uint8_t buffer[4096];
    const ssize_t n = read(m_master, buffer, sizeof buffer);
    if (n <= 0)
        return;
    m_parser.Parse(buffer, static_cast<size_t>(n));
    std::vector<std::vector<uint8_t>> frames = std::move(m_collector.frames);
    m_collector.frames.clear();
    for (const auto& frame : frames)
    {
        const FrameHeader header = FrameHeader::Decode(frame.data());
        Queue(m_probe.Handle(header.type, {frame.begin() + FrameHeader::kSize, frame.end()}));
    }
}

// A serial frame must say exactly how long it is, so a cut-short reply becomes a short frame.
void CSimProbeSerial::Queue(const SimReply& reply)
{
    if (reply.pieces.empty())
        return;
    std::vector<uint8_t> frame;
    for (const auto& piece : reply.pieces)
        frame.insert(frame.end(), piece.begin(), piece.end());
    StoreBe32(&frame[4], static_cast<uint32_t>(frame.size() - FrameHeader::kSize));
    const uint32_t delay = m_probe.Config().replyDelayMs + reply.delayMs;
    m_pending.push_back(
        {std::chrono::steady_clock::now() + std::chrono::milliseconds(delay), std::move(frame)});
}

void CSimProbeSerial::SendDue()
{
    const auto now = std::chrono::steady_clock::now();
    while (!m_pending.empty() && m_pending.front().due <= now)
    {
        WriteAll(m_master, m_pending.front().frame.data(), m_pending.front().frame.size());
        m_pending.erase(m_pending.begin());
    }
}

int CSimProbeSerial::NextTimeoutMs() const
{
    if (m_pending.empty())
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_pending.front().due -
                                                                            std::chrono::steady_clock::now());
    return static_cast<int>(std::max<int64_t>(0, left.count() + 1));
}
