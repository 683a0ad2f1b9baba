#pragma once

#include "TwkMsgParser.h"

#include <cstdint>
#include <memory>
#include <string>

class CRS232CommsPort;
class CTWKCommsMsg;

// The client's side of a serial link: the serial library's facade with this link's own framer, and
// the frame being read. The probe protocol reads a reply as a header and then its pieces, so one
// frame serves several reads in turn.
class CRS232CommsManager
{
public:
    CRS232CommsManager();
    ~CRS232CommsManager();
    CRS232CommsManager(const CRS232CommsManager&) = delete;
    CRS232CommsManager& operator=(const CRS232CommsManager&) = delete;

    // Opens the port through a new facade; false (with LastErrorText) when it cannot.
    bool InitComm(int32_t comPort);
    bool Write(const uint8_t* bytes, uint32_t count);
    // Copies up to count bytes of the current frame, waiting for one up to the given time. On true,
    // count says how many bytes were copied: fewer than asked when the frame ends first.
    bool Read(uint8_t* buffer, uint32_t& count, int32_t seconds, int32_t microseconds);
    std::string LastErrorText() const { return m_lastError; }
    // Drops the frame being read and every queued one.
    uint32_t DiscardPending();

private:
    bool WaitForMessage(int32_t seconds, int32_t microseconds);
    bool TakeQueuedMessage();

    // Declared before the facade, so the facade (which feeds it from its thread) goes first.
    CTwkMsgParser m_parser;
    std::unique_ptr<CRS232CommsPort> m_comms;
    std::unique_ptr<CTWKCommsMsg> m_current;
    std::string m_lastError;
};
