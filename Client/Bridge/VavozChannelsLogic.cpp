#include "VavozChannelsLogic.h"

#include "NumberNotation.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

namespace
{
constexpr uint32_t kSuspend = 1u << 1;
constexpr uint32_t kInitialise = 1u << 0;
constexpr uint32_t kRunning = 1u << 21;
constexpr uint32_t kError = 1u << 22;
constexpr uint32_t kSizeCodeMask = 0xF;
constexpr uint32_t kPointerMask = 0x7FFFF;
constexpr uint32_t kQueueBaseMask = 0xFFFFFFC0;
constexpr uint32_t kDescriptorMask = 0xFFFFFFE0;

// Offsets inside a channel block of the block-DMA and outbound messaging engines.
struct TxLayout
{
    uint32_t flags;
    uint32_t next;
    uint32_t queue;
};
constexpr TxLayout kDmaLayout{0x0C, 0x24, 0x2C};
constexpr TxLayout kMsgTxLayout{0x0C, 0x20, 0x40};

const char* Bit(uint32_t word, int bit)
{
    return (word >> bit & 1) ? "1" : "0";
}

void AddQueue(std::vector<std::string>& row, const CVavozChannelsLogic::Queue& queue, bool writeFirst)
{
    row.push_back(FormatHexQwordGrouped(queue.entries));
    row.push_back(FormatHexQwordGrouped(queue.start));
    row.push_back(FormatHexQwordGrouped(queue.end));
    row.push_back(FormatHexQwordGrouped(queue.freeDescriptors));
    const uint32_t first = writeFirst ? queue.writePointer : queue.readPointer;
    const uint32_t second = writeFirst ? queue.readPointer : queue.writePointer;
    row.push_back(FormatHexDwordGrouped(first));
    row.push_back(FormatHexDwordGrouped(second));
}
} // namespace

CVavozChannelsLogic::CVavozChannelsLogic(Kind kind, CRioHal& hal, const CNetworkModel& model, Flag connected,
                                         Flag useRoutingTables)
    : CBridgeTarget(hal, model, std::move(connected), std::move(useRoutingTables)), m_kind(kind)
{
}

std::string CVavozChannelsLogic::Title() const
{
    static const char* const kTitles[] = {"DMA Registers - Node %d", "Messaging TX Registers - Node %d",
                                          "Messaging RX Registers - Node %d"};
    return StringPrintf(kTitles[static_cast<int>(m_kind)], Node());
}

std::vector<std::string> CVavozChannelsLogic::Headings(Kind kind)
{
    if (kind == Kind::MsgRx)
        return {"Status",
                "Free Queue\nBuffer Size",
                "Free Queue\nStart Address",
                "Free Queue\nEnd Address",
                "Free Queue\n# Free Descriptors",
                "Free Queue\nRd Ptr",
                "Free Queue\nWr Ptr",
                "Received Queue\nBuffer Size",
                "Received Queue\nStart Address",
                "Received Queue\nEnd Address",
                "Received Queue\n# Free Descriptors",
                "Received Queue\nRd Ptr",
                "Received Queue\nWr Ptr"};
    return {"Status",
            "# of Tx Descriptors",
            "Ptr Rd Count",
            "Ptr Wr Count",
            "Full",
            "Done",
            "Suspend",
            "Error",
            "IOF Done",
            "Next Descriptor Pointer",
            "Status Buffer Size",
            "Start Address",
            "End Address",
            "# Free Descriptors",
            "Status Wr Ptr",
            "Status Rd Ptr"};
}

std::string CVavozChannelsLogic::StatusText(uint32_t status, uint32_t control)
{
    if (IsRunning(status))
        return (control & kSuspend) ? "SUSP" : "RUN";
    return (status & kError) ? "ERROR" : "IDLE";
}

bool CVavozChannelsLogic::IsRunning(uint32_t status)
{
    return (status & kRunning) != 0;
}

CVavozChannelsLogic::Queue CVavozChannelsLogic::DecodeQueue(uint32_t baseLow, uint32_t baseHigh,
                                                            uint32_t sizeCode, uint32_t readPointer,
                                                            uint32_t writePointer, uint64_t entryBytes,
                                                            bool inbound)
{
    Queue queue;
    queue.entries = uint64_t{16} << (sizeCode & kSizeCodeMask);
    queue.start = uint64_t{baseHigh} << 32 | (baseLow & kQueueBaseMask);
    queue.end = queue.start + queue.entries * entryBytes - 1;
    queue.readPointer = readPointer & kPointerMask;
    queue.writePointer = writePointer & kPointerMask;
    const uint64_t rd = queue.readPointer;
    const uint64_t wr = queue.writePointer;
    if (wr == rd)
        queue.freeDescriptors = inbound ? 0 : queue.entries;
    else if (wr > rd)
        queue.freeDescriptors = wr - rd > queue.entries ? 0 : queue.entries - (wr - rd);
    else
        queue.freeDescriptors = rd - wr;
    return queue;
}

uint64_t CVavozChannelsLogic::NextDescriptor(uint32_t low, uint32_t high)
{
    return uint64_t{high} << 32 | (low & kDescriptorMask);
}

uint32_t CVavozChannelsLogic::ChannelBase(int channel) const
{
    const uint32_t base = m_kind == Kind::Dma     ? kDmaBase
                          : m_kind == Kind::MsgTx ? kMsgTxBase
                                                  : kMsgRxFreeQueue;
    return base + kChannelStride * static_cast<uint32_t>(channel);
}

uint32_t CVavozChannelsLogic::ControlOffset(int channel) const
{
    if (m_kind == Kind::MsgRx)
        return kMsgRxControl + kChannelStride * static_cast<uint32_t>(channel);
    return ChannelBase(channel) + 0x08;
}

uint32_t CVavozChannelsLogic::StatusOffset(int channel) const
{
    if (m_kind == Kind::MsgRx)
        return kMsgRxStatus + kChannelStride * static_cast<uint32_t>(channel);
    return ChannelBase(channel) + 0x14;
}

void CVavozChannelsLogic::Refresh()
{
    for (int c = 0; c < kChannels; ++c)
        if (!RefreshRow(c))
            return;
}

bool CVavozChannelsLogic::RefreshRow(int channel)
{
    if (channel < 0 || channel >= kChannels)
        return false;
    std::vector<std::string> row;
    if (!(m_kind == Kind::MsgRx ? ReadRxRow(channel, row) : ReadTxRow(channel, row)))
        return false;
    m_rows[static_cast<size_t>(channel)] = std::move(row);
    return true;
}

bool CVavozChannelsLogic::ReadTxRow(int channel, std::vector<std::string>& row)
{
    const TxLayout& layout = m_kind == Kind::Dma ? kDmaLayout : kMsgTxLayout;
    const uint32_t base = ChannelBase(channel);
    uint32_t counts[2], control, flags, status, next[2], queue[5];
    if (!Read(StatusOffset(channel), status) || !Read(ControlOffset(channel), control) ||
        !Read(base, counts, 2) || !Read(base + layout.flags, flags) || !Read(base + layout.next, next, 2) ||
        !Read(base + layout.queue, queue, 5))
        return false;
    row.push_back(StatusText(status, control));
    row.push_back(StringPrintf("%d", static_cast<int32_t>(counts[0] - counts[1])));
    row.push_back(StringPrintf("%u", counts[1]));
    row.push_back(StringPrintf("%u", counts[0]));
    for (int bit = 4; bit >= 0; --bit)
        row.push_back(Bit(flags, bit));
    row.push_back(IsRunning(status) ? "Unavailable while channel is active."
                                    : FormatHexQwordGrouped(NextDescriptor(next[0], next[1])));
    AddQueue(row, DecodeQueue(queue[0], queue[1], queue[2], queue[3], queue[4], kStatusEntryBytes, false),
             true);
    return true;
}

bool CVavozChannelsLogic::ReadRxRow(int channel, std::vector<std::string>& row)
{
    const uint32_t step = kChannelStride * static_cast<uint32_t>(channel);
    uint32_t control, status, freeQueue[6], descQueue[6];
    if (!Read(StatusOffset(channel), status) || !Read(ControlOffset(channel), control) ||
        !Read(kMsgRxFreeQueue + step, freeQueue, 6) || !Read(kMsgRxDescQueue + step, descQueue, 6))
        return false;
    row.push_back(StatusText(status, control));
    // Free queue: base low, base high, size, read, write; received queue: base low, base high, read,
    // write, one word, size.
    AddQueue(row,
             DecodeQueue(freeQueue[0], freeQueue[1], freeQueue[2], freeQueue[3], freeQueue[4],
                         kFreeEntryBytes, true),
             false);
    AddQueue(row,
             DecodeQueue(descQueue[0], descQueue[1], descQueue[5], descQueue[2], descQueue[3],
                         kStatusEntryBytes, true),
             false);
    return true;
}

bool CVavozChannelsLogic::MayReset(int channel)
{
    if (!IsLocalPcie())
        return true;
    if (m_kind == Kind::Dma && channel == kDriverMaintChannel)
    {
        ShowMessage(kDriverChannelText, MB_ICONERROR);
        return false;
    }
    return ShowMessage(kDriverOwnedQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CVavozChannelsLogic::Reset(int channel)
{
    if (channel < 0 || channel >= kChannels || !Address() || !MayReset(channel))
        return false;
    uint32_t control, status;
    if (!Read(ControlOffset(channel), control) || !Write(ControlOffset(channel), control | kSuspend) ||
        !Read(StatusOffset(channel), status))
        return false;
    if (IsRunning(status))
        return false;
    return Write(ControlOffset(channel), control | kSuspend | kInitialise);
}
