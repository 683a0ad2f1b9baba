#pragma once

#include "ProbeTransport.h"

class CProbeConnection;

// The command layer's transport over the connection object (not owned; none means the link is down).
class CConnectionTransport : public CProbeTransport
{
public:
    void SetConnection(CProbeConnection* connection) { m_connection = connection; }

    bool IsUp() override;
    bool Send(const uint8_t* bytes, uint32_t count) override;
    bool Receive(uint8_t* buffer, uint32_t& count, uint32_t timeoutMs) override;
    uint32_t Discard() override;
    void CloseBadLink(const std::string& reason) override;
    // The connection's own state, so that it outlives this object and the command layer.
    LinkSyncState& Sync() override;

private:
    CProbeConnection* m_connection = nullptr;
};
