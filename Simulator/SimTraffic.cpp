#include "SimTraffic.h"

namespace
{
template <typename T>
bool TakeFront(std::map<uint32_t, std::deque<T>>& queues, uint32_t queue, T& out)
{
    auto found = queues.find(queue);
    if (found == queues.end() || found->second.empty())
        return false;
    out = std::move(found->second.front());
    found->second.pop_front();
    return true;
}
} // namespace

void CSimTraffic::QueueInboundMessage(uint32_t queue, const Message& message)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_inboundMessages[queue].push_back(message);
}

void CSimTraffic::QueueInboundDoorbell(uint32_t queue, const Doorbell& doorbell)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_inboundDoorbells[queue].push_back(doorbell);
}

bool CSimTraffic::TakeInboundMessage(uint32_t queue, Message& message)
{
    std::lock_guard<std::mutex> hold(m_lock);
    return TakeFront(m_inboundMessages, queue, message);
}

bool CSimTraffic::TakeInboundDoorbell(uint32_t queue, Doorbell& doorbell)
{
    std::lock_guard<std::mutex> hold(m_lock);
    return TakeFront(m_inboundDoorbells, queue, doorbell);
}

void CSimTraffic::FlushMessages(uint32_t queue)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_inboundMessages.erase(queue);
}

void CSimTraffic::FlushDoorbells(uint32_t queue)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_inboundDoorbells.erase(queue);
}

void CSimTraffic::RecordSentMessage(const Message& message)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_sentMessages.push_back(message);
}

void CSimTraffic::RecordSentDoorbell(const Doorbell& doorbell)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_sentDoorbells.push_back(doorbell);
}

std::vector<CSimTraffic::Message> CSimTraffic::SentMessages() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_sentMessages;
}

std::vector<CSimTraffic::Doorbell> CSimTraffic::SentDoorbells() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_sentDoorbells;
}

void CSimTraffic::SetErrors(const std::vector<Error>& errors)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_errors = errors;
}

std::vector<CSimTraffic::Error> CSimTraffic::Errors() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_errors;
}
