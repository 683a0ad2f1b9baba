// libFuzzer target: the client's reading of probe replies. The input is a selector byte per exchange
// followed by whatever a hostile server sends back; every operation of the command layer reads from it
// in turn, so a reply that lies about its type, length, echo or counts is taken apart the way the link
// would take it apart, and what one exchange leaves behind is what the next one starts from.
#include "ProbeCommands.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// A link whose peer's bytes are the fuzz input: sends go nowhere, a read that outlasts the input times out.
class CInputTransport : public CProbeTransport
{
public:
    CInputTransport(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool IsUp() override { return true; }
    bool Send(const uint8_t*, uint32_t) override { return true; }
    bool Receive(uint8_t* buffer, uint32_t& count, uint32_t) override
    {
        const size_t take = std::min<size_t>(count, m_size - m_at);
        std::memcpy(buffer, m_data + m_at, take);
        m_at += take;
        const bool complete = take == count;
        count = static_cast<uint32_t>(take);
        return complete;
    }
    uint32_t Discard() override { return 0; } // nothing has arrived ahead of the reads
    void CloseBadLink(const std::string&) override {}
    bool TakeByte(uint8_t& byte)
    {
        if (m_at == m_size)
            return false;
        byte = m_data[m_at++];
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

constexpr size_t kMaxExchanges = 32;
constexpr uint32_t kBufferBytes = 512;

void RunOne(CProbeCommands& commands, uint8_t selector)
{
    std::vector<uint8_t> buffer(kBufferBytes);
    uint32_t timingA = 0, timingB = 0;
    MaintRequest maint;
    maint.addr.destId = 0xFF;
    maint.wordCount = 1 + selector % 8;
    maint.accessSize = 1u << (selector % 3);
    maint.stride = maint.accessSize;
    DataRequest data;
    data.byteCount = 1 + selector % 64;
    QueueRequest queue{selector % 4u, 1 + selector % 2u};
    MessageGetReply message;
    DoorbellGetReply doorbell;
    std::vector<RioErrorRecord> records;
    MemoryRequest memory{0, 0x1000, 1 + selector % 16u, 1u << (selector % 3)};
    FlashRequest flash{0, 0x2000, 1 + selector % 64u};
    switch (selector % 11)
    {
    case 0:
        commands.MaintRead(maint, buffer.data(), timingA, timingB);
        break;
    case 1:
        commands.MaintWrite(maint, buffer.data());
        break;
    case 2:
        commands.DataRead(data, buffer.data());
        break;
    case 3:
        commands.DataWrite(data, buffer.data());
        break;
    case 4:
        commands.MessageGet(queue, message, buffer.data(), kBufferBytes);
        break;
    case 5:
        commands.DoorbellGet(queue, doorbell);
        break;
    case 6:
        commands.ErrorList(records);
        break;
    case 7:
        commands.MemoryRead(memory, buffer.data());
        break;
    case 8:
        commands.FlashRead(flash, buffer.data());
        break;
    case 9:
        commands.DoorbellSend(DoorbellSendRequest{});
        break;
    default:
        commands.FlashWrite(flash, buffer.data());
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CInputTransport transport(data, size);
    CProbeCommands commands(&transport);
    commands.SetReplyTimeoutMs(0);
    uint8_t selector = 0;
    for (size_t i = 0; i < kMaxExchanges && transport.TakeByte(selector); ++i)
        RunOne(commands, selector);
    return 0;
}
