#include "ConnectionTransport.h"

#include "ProbeConnection.h"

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
    return IsUp() ? m_connection->DiscardPendingInput() : 0;
}

LinkSyncState& CConnectionTransport::Sync()
{
    return m_connection != nullptr ? m_connection->Sync() : CProbeTransport::Sync();
}

void CConnectionTransport::CloseBadLink(const std::string& reason)
{
    if (m_connection != nullptr)
        m_connection->CloseBadLink(reason);
}
