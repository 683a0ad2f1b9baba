/*
 * Carries bytes between the caller and a serial facade whose received stream the parser cuts into
 * messages. Reading is by polling: a queued message is taken as the current frame, successive
 * reads consume it, and it is dropped once empty so that the next read takes another. InitComm has
 * to succeed before traffic can flow, and calling it again starts over with a new facade.
 */
#include "RS232CommsManager.h"

#include "Clock.h"
#include "RS232CommsPort.h"
#include "TWKCommsMsg.h"

namespace
{
constexpr int64_t kPollMs = 50;
}

CRS232CommsManager::CRS232CommsManager() = default;
CRS232CommsManager::~CRS232CommsManager() = default;

bool CRS232CommsManager::InitComm(int32_t comPort)
{
    // The old facade goes before the parser is reset, because it feeds the parser from its own
    // thread; a reset while it still ran would race with incoming bytes.
    m_current.reset();
    m_comms.reset();
    m_parser.Reset();
    m_comms = CreateRS232CommsPort();
    if (!m_comms)
    {
        m_lastError = "the serial library is not available.";
        return false;
    }
    if (m_comms->InitComm(m_parser, comPort))
        return true;
    m_lastError = m_comms->GetLastErrorText();
    return false;
}

bool CRS232CommsManager::Write(const uint8_t* bytes, uint32_t count)
{
    if (!m_comms)
        return false;
    CTWKCommsMsg message(bytes, count);
    return m_comms->Write(message);
}

bool CRS232CommsManager::TakeQueuedMessage()
{
    std::unique_ptr<CRS232CommsMsg> next = m_comms ? m_comms->Read() : nullptr;
    if (!next)
        return false;
    // Only our own parser fills the queue, so every message is a probe frame.
    std::vector<uint8_t> bytes = next->GetData();
    m_current = std::make_unique<CTWKCommsMsg>(bytes.data(), bytes.size());
    return true;
}

bool CRS232CommsManager::WaitForMessage(int32_t seconds, int32_t microseconds)
{
    if (TakeQueuedMessage())
        return true;
    // The wait is counted in whole polls and a remainder below 50 ms is not slept: 120000
    // microseconds give 120 ms, so two sleeps and three looks at the queue. An allowance under 50
    // ms means the single look above.
    int64_t allowance = int64_t{microseconds} / 1000 + int64_t{seconds} * 1000;
    while (allowance >= kPollMs)
    {
        GetClock().SleepMs(static_cast<uint32_t>(kPollMs));
        allowance -= kPollMs;
        if (TakeQueuedMessage())
            return true;
    }
    return false;
}

bool CRS232CommsManager::Read(uint8_t* buffer, uint32_t& count, int32_t seconds, int32_t microseconds)
{
    if (m_current && m_current->Remaining() == 0)
        m_current.reset();
    if (!m_current && !WaitForMessage(seconds, microseconds))
    {
        count = 0;
        return false;
    }
    // count goes in as the room in buffer and comes out as the bytes copied. A read never runs on
    // into the next frame.
    count = static_cast<uint32_t>(m_current->Read(buffer, count));
    if (m_current->Remaining() == 0)
        m_current.reset();
    return true;
}

uint32_t CRS232CommsManager::DiscardPending()
{
    // The result counts unread bytes, not frames; the part of the current frame already read is
    // not included.
    size_t dropped = m_current ? m_current->Remaining() : 0;
    m_current.reset();
    while (TakeQueuedMessage())
    {
        dropped += m_current->Remaining();
        m_current.reset();
    }
    return static_cast<uint32_t>(dropped);
}
