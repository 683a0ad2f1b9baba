/*
 * Keeps the channel registers as a sparse map from offset to word, where a write to a control
 * register can also change its channel's other words. Read and Write return false outside the
 * channel blocks, so the caller can try another part. Nothing advances by itself: kRunning shows
 * in a status word only if it was written there.
 */
#include "SimTsi721Engines.h"

namespace
{
constexpr uint32_t kDmaBegin = 0x51000;
constexpr uint32_t kMsgBegin = 0x61000;
constexpr uint32_t kBlocksBytes = 0x8000;
constexpr uint32_t kStride = 0x1000;
constexpr uint32_t kSuspend = 1u << 1;
constexpr uint32_t kInitialise = 1u << 0;

// A control register's block and where its channel keeps its status, counts and queue pointers.
struct Engine
{
    uint32_t control;
    uint32_t status;
    uint32_t counters[4];
};
constexpr Engine kEngines[] = {
    {0x51008, 0x51014, {0x51000, 0x51004, 0x51038, 0x5103C}}, // block DMA: counts, status queue pointers
    {0x61008, 0x61014, {0x61000, 0x61004, 0x6104C, 0x61050}}, // outbound messaging
    {0x61240, 0x61244, {0x6120C, 0x61210, 0x61308, 0x6130C}}, // inbound messaging: free and received queues
};
} // namespace

bool CSimTsi721Engines::IsChannelRegister(uint32_t ulOffset)
{
    return (ulOffset >= kDmaBegin && ulOffset < kDmaBegin + kBlocksBytes) ||
           (ulOffset >= kMsgBegin && ulOffset < kMsgBegin + kBlocksBytes);
}

uint32_t CSimTsi721Engines::Word(uint32_t ulOffset) const
{
    // A word not yet written reads as 0, and find, unlike operator[], adds no entry for it.
    const auto it = m_words.find(ulOffset);
    return it == m_words.end() ? 0 : it->second;
}

bool CSimTsi721Engines::Read(uint32_t ulOffset, uint32_t* pulValue) const
{
    if (!IsChannelRegister(ulOffset))
        return false;
    *pulValue = Word(ulOffset);
    return true;
}

bool CSimTsi721Engines::Write(uint32_t ulOffset, uint32_t ulValue)
{
    if (!IsChannelRegister(ulOffset))
        return false;
    for (const Engine& engine : kEngines)
    {
        const uint32_t step = ulOffset - engine.control;
        // An offset below the control register makes step wrap around, hence the first test. For
        // 0x53008 the step from 0x51008 is 0x2000, so this is channel 2 with its status at
        // 0x53014.
        if (ulOffset < engine.control || step % kStride != 0 || step / kStride >= 8)
            continue;
        const uint32_t channel = step;
        if (ulValue & kSuspend)
            m_words[engine.status + channel] = Word(engine.status + channel) & ~kRunning;
        if (ulValue & kInitialise)
        {
            m_words[engine.status + channel] = 0;
            for (const uint32_t counter : engine.counters)
                m_words[counter + channel] = 0;
        }
        m_words[ulOffset] = ulValue & ~kInitialise;
        return true;
    }
    m_words[ulOffset] = ulValue;
    return true;
}
