#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The simulated probe's RapidIO traffic apart from maintenance: messages and doorbells it was asked to
// send, the inbound message and doorbell queues a client fetches from, and the RapidIO error list.
class CSimTraffic
{
public:
    struct Message
    {
        uint32_t sourceId = 0; // inbound: who sent it; outbound: the destination
        uint32_t priority = 0;
        uint32_t mailbox = 0;
        bool largeIds = false;
        std::vector<uint8_t> data;
    };

    struct Doorbell
    {
        uint32_t peerId = 0; // inbound: the source; outbound: the destination
        uint16_t info = 0;
        bool largeIds = false;
    };

    struct Error
    {
        uint32_t code = 0;
        std::string text;
    };

    void QueueInboundMessage(uint32_t queue, const Message& message);
    void QueueInboundDoorbell(uint32_t queue, const Doorbell& doorbell);
    // The oldest inbound entry, if any; flush empties the queue.
    bool TakeInboundMessage(uint32_t queue, Message& message);
    bool TakeInboundDoorbell(uint32_t queue, Doorbell& doorbell);
    void FlushMessages(uint32_t queue);
    void FlushDoorbells(uint32_t queue);

    void RecordSentMessage(const Message& message);
    void RecordSentDoorbell(const Doorbell& doorbell);
    std::vector<Message> SentMessages() const;
    std::vector<Doorbell> SentDoorbells() const;

    void SetErrors(const std::vector<Error>& errors);
    std::vector<Error> Errors() const;

private:
    mutable std::mutex m_lock;
    std::map<uint32_t, std::deque<Message>> m_inboundMessages;
    std::map<uint32_t, std::deque<Doorbell>> m_inboundDoorbells;
    std::vector<Message> m_sentMessages;
    std::vector<Doorbell> m_sentDoorbells;
    std::vector<Error> m_errors;
};
