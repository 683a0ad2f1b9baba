#include "ConnectionTransport.h"

#include "ProbeConnection.h"

#include <vector>

namespace
{
constexpr uint32_t DISCARD_CHUNK = 0x10000;
// Enough for any backlog of late replies; each round takes only what has already arrived.
constexpr int DISCARD_ROUNDS = 64;
} // namespace

bool CConnectionTransport::IsUp()
{
    return m_connection != nullptr && m_connection->IsConnected();
}

bool CConnectionTransport::Send(const uint8_t* bytes, uint32_t count)
{
    return m_connection != nullptr && m_connection->Send(bytes, count);
}

bool CConnectionTransport::Receive(uint8_t* buffer, uint32_t& count, uint32_t timeoutMs)
{
    if (m_connection == nullptr)
        return false;
    return m_connection->Receive(buffer, count, static_cast<int32_t>(timeoutMs / 1000),
                                 static_cast<int32_t>(timeoutMs % 1000 * 1000));
}

uint32_t CConnectionTransport::Discard()
{
    if (!IsUp())
        return 0;
    std::vector<uint8_t> sink(DISCARD_CHUNK);
    uint32_t dropped = 0;
    for (int round = 0; round < DISCARD_ROUNDS; ++round)
    {
        uint32_t got = DISCARD_CHUNK;
        const bool full = m_connection->Receive(sink.data(), got, 0, 0);
        dropped += got;
        if (!full && got == 0)
            break;
    }
    return dropped;
}
