#include "ProbeSearch.h"

#include "Clock.h"
#include "ConnectionKind.h"
#include "DebugLog.h"
#include "IdentifyReply.h"
#include "StringPrintf.h"
#include "TargetList.h"
#include "TargetRow.h"

#include <algorithm>
#include <cerrno>

namespace
{
// Answers are read into a buffer one byte larger than an answer, so that a longer one is seen.
constexpr uint32_t kBufferSize = IdentifyReply::kDatagramSize + 1;
// A step takes at most this many datagrams before it lets the window paint again.
constexpr uint32_t kDatagramsPerStep = 32;

// Anyone on the network can send to the reply port. On purpose, a datagram that is not an answer no
// longer ends the search with a message box: it is noted in the log and skipped, and the search goes on.
void LogIgnored(IdentifyReply::Check check, uint32_t count, int error)
{
    std::string text;
    switch (check)
    {
    case IdentifyReply::Check::WRONG_SIZE:
        text = StringPrintf("RecvFrom failed:  read %d bytes.  Error %d", static_cast<int>(count), error);
        break;
    case IdentifyReply::Check::WRONG_TYPE:
        text = "Invalid response to TWK_IDENTIFY";
        break;
    default:
        text = "Invalid size in TWK_IDENTIFYRESP";
        break;
    }
    CDebugLog::GetInstance().WriteText(DEBUG_LOG_GENERAL, "Probe search: " + text + "\n");
}
} // namespace

CProbeSearch::CProbeSearch(CTargetList& list, const Limits& limits) : m_list(list), m_limits(limits) {}

CProbeSearch::~CProbeSearch()
{
    Stop();
}

bool CProbeSearch::Start(const ProbeLinkSettings& settings)
{
    Stop();
    m_list.Clear();
    m_sender.SetLinkSettings(settings);
    m_receiver.SetLinkSettings(settings);
    const auto request = IdentifyReply::EncodeRequest();
    if (!m_sender.Connect(CONN_BROADCAST_SENDER, 0) || !m_receiver.Connect(CONN_BROADCAST_RECEIVER, 0) ||
        !m_sender.SendBroadcast(request.data(), static_cast<uint32_t>(request.size())))
    {
        Stop();
        return false;
    }
    m_running = true;
    m_startMs = m_lastAnswerMs = GetClock().TickMs();
    m_datagrams = m_ignored = 0;
    return true;
}

bool CProbeSearch::OutOfTime(uint64_t now) const
{
    return now - m_lastAnswerMs >= m_limits.replyWaitMs || now - m_startMs >= m_limits.totalMs ||
           m_datagrams >= m_limits.maxDatagrams;
}

bool CProbeSearch::Step(uint32_t waitMs)
{
    for (uint32_t i = 0; m_running && i < kDatagramsPerStep; ++i)
    {
        const uint64_t now = GetClock().TickMs();
        if (OutOfTime(now))
        {
            Stop();
            break;
        }
        const uint64_t left =
            std::min(m_lastAnswerMs + m_limits.replyWaitMs, m_startMs + m_limits.totalMs) - now;
        // Only the first datagram of a step is waited for; the rest are those already there.
        if (!TakeOne(i == 0 ? static_cast<uint32_t>(std::min<uint64_t>(waitMs, left)) : 0))
            break;
    }
    return m_running;
}

// false when nothing came within waitMs.
bool CProbeSearch::TakeOne(uint32_t waitMs)
{
    uint8_t buffer[kBufferSize];
    uint32_t count = kBufferSize;
    uint32_t sender = 0;
    errno = 0;
    const bool received = m_receiver.ReceiveFrom(buffer, count, static_cast<int32_t>(waitMs / 1000),
                                                 static_cast<int32_t>(waitMs % 1000 * 1000), sender);
    const int error = errno;
    if (!received && m_receiver.LastReceiveTimedOut())
        return false;
    ++m_datagrams;
    if (received)
        Accept(buffer, count, sender);
    else
    {
        // Longer than the buffer (already dropped by the socket) or a receive error.
        ++m_ignored;
        LogIgnored(IdentifyReply::Check::WRONG_SIZE, count, error);
    }
    return true;
}

void CProbeSearch::Accept(const uint8_t* datagram, uint32_t count, uint32_t sender)
{
    const std::span<const uint8_t> bytes(datagram, count);
    const IdentifyReply::Check check = IdentifyReply::Validate(bytes);
    if (check != IdentifyReply::Check::OK)
    {
        ++m_ignored;
        LogIgnored(check, count, 0);
        return;
    }
    m_lastAnswerMs = GetClock().TickMs();
    if (TargetRow* row = m_list.FindOrAppend(sender))
        row->Fill(IdentifyReply::DecodeRecord(bytes), IdentifyReply::DecodeStatus(bytes));
}

void CProbeSearch::Run(const ProbeLinkSettings& settings)
{
    if (!Start(settings))
        return;
    // Each step takes a datagram or waits out the rest of the search's time, so this bounds it twice over.
    for (uint32_t steps = 0; steps <= m_limits.maxDatagrams + 1 && Step(m_limits.replyWaitMs); ++steps)
    {
    }
    Stop();
}

void CProbeSearch::Stop()
{
    m_running = false;
    m_sender.Disconnect();
    m_receiver.Disconnect();
}
