#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CTsi721Api;

// Receives RapidIO messages on the bridge's mailboxes 0 to 3 on a thread of its own: it opens its own
// handle on the board of the connection, keeps 128 buffers of 4096 bytes posted (32 per mailbox),
// queues each message it gets on its mailbox and posts the buffer again. The thread alone opens and
// closes its handle, once; Stop cancels the driver's requests, waits for the thread and only then
// frees the buffers, so the driver never writes into freed memory and nothing of the owner is touched
// once Stop has returned.
class CMessageReceiver
{
public:
    static constexpr uint32_t kMailboxes = 4;
    static constexpr uint32_t kBuffers = 128;
    static constexpr uint32_t kBufferBytes = 4096;

    struct Message
    {
        uint16_t mailbox = 0;
        uint16_t sourceId = 0;
        uint16_t size = 0;
        std::vector<uint8_t> bytes;
    };
    // Told (on the receive thread, with no lock held) that a mailbox got a message.
    using Notify = std::function<void(uint32_t mailbox)>;

    explicit CMessageReceiver(CTsi721Api& api) : m_api(api) {}
    ~CMessageReceiver();
    CMessageReceiver(const CMessageReceiver&) = delete;
    CMessageReceiver& operator=(const CMessageReceiver&) = delete;

    // Starts the thread on the board; false when the driver is unavailable or the board does not open.
    bool Start(uint16_t board, Notify notify);
    void Stop();
    bool IsRunning() const { return m_running; }

    size_t Count(uint32_t mailbox) const;
    // The oldest message of the mailbox; false when it has none.
    bool TakeNext(uint32_t mailbox, Message& message);
    void Flush(uint32_t mailbox);

    // A record from a completion: the byte count's low half is the source ID, its high half the size
    // (0 meaning 4096).
    static Message Decode(uint32_t mailbox, uint32_t byteCount, const uint8_t* buffer);

private:
    void Run();
    bool Post(uint32_t index);

    CTsi721Api& m_api;
    uint32_t m_handle = 0;
    Notify m_notify;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopping{false};
    std::unique_ptr<uint8_t[]> m_buffers;
    mutable std::mutex m_lock;
    std::array<std::deque<Message>, kMailboxes> m_queues;
};
