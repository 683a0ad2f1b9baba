#pragma once

#include "BridgeTarget.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The rows of the Tsi721's eight block-DMA channels, eight outbound messaging channels or eight inbound
// messaging channels: each channel's state, descriptor counts and queues, with a per-channel reset.
// A row whose registers cannot be read keeps what it showed.
//
// On the bridge the tool is connected through over PCIe the operating system's driver owns channels
// too: block-DMA channel 7 carries every maintenance request, so it is never reset (resetting it would
// cut off the tool's own accesses); the other channels may belong to the driver's DMA engine or its
// messaging, so resetting one asks first.
class CVavozChannelsLogic : public CBridgeTarget
{
public:
    enum class Kind
    {
        Dma,
        MsgTx,
        MsgRx,
    };
    static constexpr int kChannels = 8;
    static constexpr uint32_t kChannelStride = 0x1000;
    static constexpr uint32_t kDmaBase = 0x51000;
    static constexpr uint32_t kMsgTxBase = 0x61000;
    static constexpr uint32_t kMsgRxFreeQueue = 0x61200;
    static constexpr uint32_t kMsgRxControl = 0x61240;
    static constexpr uint32_t kMsgRxStatus = 0x61244;
    static constexpr uint32_t kMsgRxDescQueue = 0x61300;
    // The channel the operating system's driver runs its maintenance requests on.
    static constexpr int kDriverMaintChannel = 7;
    // Bytes of one entry: a descriptor status or an inbound descriptor is 64 bytes, a free-list entry
    // (one buffer address) 8.
    static constexpr uint64_t kStatusEntryBytes = 64;
    static constexpr uint64_t kFreeEntryBytes = 8;

    static constexpr const char* kDriverChannelText =
        "Block DMA channel 7 carries the operating system driver's maintenance requests; resetting it "
        "would stop every maintenance access, including Tarnwick's own.  The channel is not reset.";
    static constexpr const char* kDriverOwnedQuestion =
        "This channel may be in use by the operating system's RapidIO driver on this bridge; resetting "
        "it can stop the driver's transfers.\n\nDo you want to reset the channel?";

    // A status queue or inbound queue as the rows show it.
    struct Queue
    {
        uint64_t entries = 0;
        uint64_t start = 0;
        uint64_t end = 0;
        uint64_t freeDescriptors = 0;
        uint32_t readPointer = 0;
        uint32_t writePointer = 0;
    };

    CVavozChannelsLogic(Kind kind, CRioHal& hal, const CNetworkModel& model, Flag connected,
                        Flag useRoutingTables);

    Kind GetKind() const { return m_kind; }
    std::string Title() const;
    static std::vector<std::string> Headings(Kind kind);

    void Refresh();
    bool RefreshRow(int channel);
    // False when the channel was left alone (refused, declined, or an access failed).
    bool Reset(int channel);
    const std::vector<std::string>& Row(int channel) const { return m_rows[static_cast<size_t>(channel)]; }

    // "RUN", "SUSP", "ERROR" or "IDLE".
    static std::string StatusText(uint32_t status, uint32_t control);
    // The queue from its base low and high words, size code and pointers. Inbound queues count no free
    // descriptor when the pointers are equal; status queues count every entry free then.
    static Queue DecodeQueue(uint32_t baseLow, uint32_t baseHigh, uint32_t sizeCode, uint32_t readPointer,
                             uint32_t writePointer, uint64_t entryBytes, bool inbound);
    static uint64_t NextDescriptor(uint32_t low, uint32_t high);
    static bool IsRunning(uint32_t status);

    uint32_t ChannelBase(int channel) const;
    uint32_t ControlOffset(int channel) const;
    uint32_t StatusOffset(int channel) const;

private:
    bool ReadTxRow(int channel, std::vector<std::string>& row);
    bool ReadRxRow(int channel, std::vector<std::string>& row);
    bool MayReset(int channel);

    Kind m_kind;
    std::array<std::vector<std::string>, kChannels> m_rows;
};
