#pragma once

#include "LinkSyncState.h"

#include <cstdint>
#include <string>

// The byte mover under the probe protocol: the connection object on a real link, a scripted peer in
// tests. Each Send is one send (one datagram on UDP); Receive loops until count bytes have come.
class CProbeTransport
{
public:
    virtual ~CProbeTransport() = default;

    virtual bool IsUp() = 0;
    virtual bool Send(const uint8_t* bytes, uint32_t count) = 0;
    // Waits at most timeoutMs for each piece; count becomes the number of bytes received. False on a
    // time-out or a failure.
    virtual bool Receive(uint8_t* buffer, uint32_t& count, uint32_t timeoutMs) = 0;
    // Drops whatever has already arrived without waiting; returns how many bytes went.
    virtual uint32_t Discard() = 0;
    // Closes the link after a reply that breaks its layout, telling the user why (reason): such a
    // peer cannot be kept in step. IsUp is false afterwards.
    virtual void CloseBadLink(const std::string& reason) = 0;
    // Whether the link may be out of step; shared by every exchange on the same link.
    virtual LinkSyncState& Sync() { return m_sync; }

private:
    LinkSyncState m_sync;
};
