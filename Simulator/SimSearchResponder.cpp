#include "SimSearchResponder.h"

#include "FrameHeader.h"
#include "IdentifyReply.h"
#include "ProbeMessageType.h"
#include "SimMaintTarget.h"
#include "SimProbe.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// The host's identity as the target holds it: Device Identity CAR (0h) and Base Device ID CSR (60h)
// of the host's own device; the configured values stand where a register cannot be read.
ServerInfoRecord HostIdentity(CSimProbe& probe)
{
    ServerInfoRecord info = probe.Config().info;
    CSimMaintTarget::Address host;
    host.destinationId = kHostDestinationId;
    uint32_t identity = 0;
    uint32_t baseId = 0;
    auto target = probe.Target();
    if (target->Read(host, 0x00, 4, identity) == 0)
    {
        info.deviceId = static_cast<uint16_t>(identity >> 16);
        info.vendorId = static_cast<uint16_t>(identity);
    }
    if (target->Read(host, 0x60, 4, baseId) == 0)
    {
        info.smallDestId = static_cast<uint16_t>(baseId >> 16 & 0xFF);
        info.largeDestId = static_cast<uint16_t>(baseId);
    }
    return info;
}
} // namespace

CSimSearchResponder::CSimSearchResponder(CSimProbe& probe) : m_probe(probe) {}

CSimSearchResponder::~CSimSearchResponder()
{
    Stop();
}

std::vector<uint8_t> CSimSearchResponder::Answer(CSimProbe& probe, const std::vector<uint8_t>& request)
{
    if (request.size() != FrameHeader::kSize)
        return {};
    const FrameHeader header = FrameHeader::Decode(request.data());
    if (header.type != MSG_SERVER_INFO || header.bodyLength != 0)
        return {};
    return IdentifyReply::Encode(HostIdentity(probe), probe.Config().searchStatus);
}

bool CSimSearchResponder::Start(std::string& error)
{
    const ProbeSimConfig& config = m_probe.Config();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(config.searchPort);
    m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_socket < 0 || m_wake < 0 || inet_pton(AF_INET, config.address.c_str(), &address.sin_addr) != 1 ||
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        error = "cannot bind search port " + std::to_string(config.searchPort) + ": " + std::strerror(errno);
        Stop();
        return false;
    }
    socklen_t length = sizeof address;
    getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CSimSearchResponder::Stop()
{
    if (m_thread.joinable())
    {
        m_stop = true;
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    for (int* fd : {&m_socket, &m_wake})
        if (*fd >= 0)
        {
            close(*fd);
            *fd = -1;
        }
}

void CSimSearchResponder::Run()
{
    while (!m_stop)
    {
        pollfd fds[2] = {{m_wake, POLLIN, 0}, {m_socket, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (m_stop || !(fds[1].revents & POLLIN))
            continue;
        std::vector<uint8_t> request(512);
        sockaddr_in source{};
        socklen_t length = sizeof source;
        const ssize_t n = recvfrom(m_socket, request.data(), request.size(), MSG_TRUNC,
                                   reinterpret_cast<sockaddr*>(&source), &length);
        if (n < 0 || static_cast<size_t>(n) > request.size())
            continue;
        request.resize(static_cast<size_t>(n));
        const std::vector<uint8_t> answer = Answer(m_probe, request);
        if (answer.empty())
            continue;
        source.sin_port = htons(m_probe.Config().searchReplyPort);
        sendto(m_socket, answer.data(), answer.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&source),
               sizeof source);
    }
}
