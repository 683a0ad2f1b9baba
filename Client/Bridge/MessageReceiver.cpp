#include "MessageReceiver.h"

#include "Tsi721Api.h"

CMessageReceiver::~CMessageReceiver()
{
    Stop();
}

bool CMessageReceiver::Start(uint16_t board, Notify notify)
{
    if (m_thread.joinable())
        return m_running;
    if (!m_api.IsAvailable() || !m_api.DeviceOpen(m_handle, board))
        return false;
    m_notify = std::move(notify);
    m_buffers = std::make_unique<uint8_t[]>(kBuffers * kBufferBytes);
    m_stopping = false;
    m_running = true;
    for (uint32_t i = 0; i < kBuffers; ++i)
        if (!Post(i))
        {
            m_api.CancelReceive(m_handle);
            m_api.DeviceClose(m_handle);
            m_running = false;
            return false;
        }
    m_thread = std::thread(&CMessageReceiver::Run, this);
    return true;
}

bool CMessageReceiver::Post(uint32_t index)
{
    uint32_t size = kBufferBytes;
    return m_api.SrioMsgAddRcvBuffer(m_handle, index % kMailboxes, m_buffers.get() + index * kBufferBytes,
                                     size) == CTsi721Api::kQueued;
}

void CMessageReceiver::Run()
{
    Tsi721Received received;
    while (!m_stopping && m_api.WaitReceive(m_handle, received))
    {
        const uint32_t index = static_cast<uint32_t>((received.buffer - m_buffers.get()) / kBufferBytes);
        if (index >= kBuffers || received.mailbox >= kMailboxes)
            continue;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_queues[received.mailbox].push_back(
                Decode(received.mailbox, received.byteCount, received.buffer));
        }
        // The copy is taken: the buffer goes back to the driver before the owner hears of the message.
        const bool posted = Post(index);
        if (m_notify)
            m_notify(received.mailbox);
        if (!posted)
            break;
    }
    m_api.CancelReceive(m_handle);
    m_api.DeviceClose(m_handle);
    m_running = false;
}

void CMessageReceiver::Stop()
{
    if (!m_thread.joinable())
        return;
    m_stopping = true;
    m_api.CancelReceive(m_handle);
    m_thread.join();
    m_buffers.reset();
}

CMessageReceiver::Message CMessageReceiver::Decode(uint32_t mailbox, uint32_t byteCount,
                                                   const uint8_t* buffer)
{
    Message message;
    message.mailbox = static_cast<uint16_t>(mailbox);
    message.sourceId = static_cast<uint16_t>(byteCount & 0xFFFF);
    const uint32_t size = byteCount >> 16;
    message.size = static_cast<uint16_t>(size == 0 ? kBufferBytes : size);
    message.bytes.assign(buffer, buffer + kBufferBytes);
    return message;
}

size_t CMessageReceiver::Count(uint32_t mailbox) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return mailbox < kMailboxes ? m_queues[mailbox].size() : 0;
}

bool CMessageReceiver::TakeNext(uint32_t mailbox, Message& message)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (mailbox >= kMailboxes || m_queues[mailbox].empty())
        return false;
    message = std::move(m_queues[mailbox].front());
    m_queues[mailbox].pop_front();
    return true;
}

void CMessageReceiver::Flush(uint32_t mailbox)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (mailbox < kMailboxes)
        m_queues[mailbox].clear();
}
