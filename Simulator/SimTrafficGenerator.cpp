#include "SimTrafficGenerator.h"

#include "Clock.h"
#include "SimPacketNetwork.h"
#include "StatusCodes.h"

#include <algorithm>

namespace
{
constexpr uint32_t kDoorbell = 10;
constexpr uint32_t kMessage = 11;
constexpr uint64_t kMsPerSecond = 1000;

bool KnownType(uint32_t type)
{
    return type <= 3 || type == kDoorbell || type == kMessage;
}

DataGenReply Status(int32_t status)
{
    DataGenReply reply;
    reply.status = status;
    return reply;
}
} // namespace

void CSimTrafficGenerator::SetNetwork(std::shared_ptr<CSimPacketNetwork> network)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_network = std::move(network);
}

// Byte transactions carry their rate in bytes per second, doorbells and messages in thousandths of
// one per second.
double CSimTrafficGenerator::Unit() const
{
    const DataGenRequest& r = m_counters.started;
    if (r.transactionType == kDoorbell || r.transactionType == kMessage)
        return 1000.0;
    return r.bufferSize != 0 && r.bufferSize < kPayloadBytes ? r.bufferSize : kPayloadBytes;
}

uint64_t CSimTrafficGenerator::PeriodMs() const
{
    uint64_t period = 0;
    for (const DataGenStep& step : m_steps)
        period += uint64_t{step.seconds} * kMsPerSecond;
    return period;
}

// The integral of the rate over the first elapsedMs of the profile.
double CSimTrafficGenerator::Amount(uint64_t elapsedMs) const
{
    const uint64_t period = PeriodMs();
    if (period == 0)
        return 0;
    auto partial = [this](uint64_t ms)
    {
        double amount = 0;
        for (const DataGenStep& step : m_steps)
        {
            const uint64_t length = std::min<uint64_t>(ms, uint64_t{step.seconds} * kMsPerSecond);
            amount += double(step.rate) * double(length) / kMsPerSecond;
            ms -= length;
        }
        return amount;
    };
    if (!m_counters.started.repeat)
        return partial(std::min(elapsedMs, period));
    return double(elapsedMs / period) * partial(period) + partial(elapsedMs % period);
}

uint32_t CSimTrafficGenerator::StepAt(uint64_t elapsedMs) const
{
    const uint64_t period = PeriodMs();
    if (period == 0)
        return 0;
    uint64_t at = m_counters.started.repeat ? elapsedMs % period : std::min(elapsedMs, period - 1);
    for (uint32_t i = 0; i < m_steps.size(); ++i)
    {
        const uint64_t length = uint64_t{m_steps[i].seconds} * kMsPerSecond;
        if (at < length)
            return i;
        at -= length;
    }
    return static_cast<uint32_t>(m_steps.size() - 1);
}

bool CSimTrafficGenerator::Finished(uint64_t elapsedMs) const
{
    return !m_counters.started.repeat && elapsedMs >= PeriodMs();
}

// Counts what has been sent since the last look and hands it to the network in one go: every packet of
// the stream takes the same path.
void CSimTrafficGenerator::Advance()
{
    if (!m_counters.running)
        return;
    const uint64_t elapsed = GetClock().TickMs() - m_profileStartMs;
    const auto total = static_cast<uint64_t>((m_carried + Amount(elapsed)) / Unit());
    const uint64_t fresh = total > m_counters.transactions ? total - m_counters.transactions : 0;
    if (fresh != 0)
    {
        m_counters.transactions += fresh;
        const DataGenRequest& r = m_counters.started;
        if (r.transactionType != kDoorbell && r.transactionType != kMessage)
            m_counters.bytes += fresh * static_cast<uint64_t>(Unit());
        if (m_network)
            for (uint32_t pe : m_network->Deliver(r.sourceDestId, r.destId, r.largeIds))
                m_counters.delivered[pe] += fresh;
    }
    if (Finished(elapsed))
        m_counters.running = false;
}

bool CSimTrafficGenerator::SourceExists(const DataGenRequest& request)
{
    if (request.sourceDestId == DataGenRequest::kProbeHostSource)
        return true;
    return request.controlAddress != 0 && m_network &&
           m_network->HasSource(request.sourceDestId, request.largeIds);
}

DataGenReply CSimTrafficGenerator::Start(const DataGenRequest& request)
{
    if (!KnownType(request.transactionType) || request.steps.empty())
        return Status(TW_ERR_DG_INCOMPATIBLE);
    if (!SourceExists(request))
        return Status(TW_ERR_DG_NOT_FOUND);
    m_counters.running = false;
    m_counters.started = request;
    m_counters.transactions = 0;
    m_counters.bytes = 0;
    m_counters.delivered.clear();
    m_counters.rateChanges = 0;
    m_steps = request.steps;
    m_carried = 0;
    m_profileStartMs = GetClock().TickMs();
    m_counters.running = true;
    return Status(0);
}

DataGenReply CSimTrafficGenerator::ChangeRate(const DataGenRequest& request)
{
    if (!m_counters.running)
        return Status(TW_ERR_DG_NOT_READY);
    if (request.steps.empty())
        return Status(TW_ERR_DG_INCOMPATIBLE);
    const uint64_t now = GetClock().TickMs();
    m_carried += Amount(now - m_profileStartMs);
    m_profileStartMs = now;
    m_steps = request.steps;
    ++m_counters.rateChanges;
    return Status(0);
}

DataGenReply CSimTrafficGenerator::Test(const DataGenRequest& request)
{
    return Status(SourceExists(request) ? 0 : TW_ERR_DG_NOT_FOUND);
}

DataGenReply CSimTrafficGenerator::Handle(const DataGenRequest& request)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Advance();
    switch (request.command)
    {
    case DataGenRequest::kStop:
        m_counters.running = false;
        return Status(0);
    case DataGenRequest::kChangeRate:
        return ChangeRate(request);
    case DataGenRequest::kStart:
        return Start(request);
    case DataGenRequest::kStatus:
    {
        DataGenReply reply;
        const uint64_t elapsed = GetClock().TickMs() - m_profileStartMs;
        reply.step = StepAt(elapsed);
        reply.finished = !m_steps.empty() && !m_counters.running && Finished(elapsed);
        return reply;
    }
    case DataGenRequest::kTest:
        return Test(request);
    default:
        return Status(TW_ERR_DG_UNKNOWN_REQUEST);
    }
}

CSimTrafficGenerator::Counters CSimTrafficGenerator::Read()
{
    std::lock_guard<std::mutex> guard(m_lock);
    Advance();
    return m_counters;
}
