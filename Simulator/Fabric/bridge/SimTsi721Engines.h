#pragma once

#include <cstdint>
#include <map>

// The block-DMA and messaging channel registers of a simulated Tsi721: eight block-DMA channels at
// 51000h, eight outbound and eight inbound messaging channels at 61000h and 61200h, 1000h apart. Every
// word of a channel block holds what was written, except the control registers: suspend stops a
// running channel, and initialise (which reads back as 0) empties the channel's counts and queue
// pointers.
class CSimTsi721Engines
{
public:
    static constexpr uint32_t kRunning = 1u << 21;

    // Whether the offset lies in a channel block; the value read or stored then.
    bool Read(uint32_t ulOffset, uint32_t* pulValue) const;
    bool Write(uint32_t ulOffset, uint32_t ulValue);
    static bool IsChannelRegister(uint32_t ulOffset);

private:
    uint32_t Word(uint32_t ulOffset) const;

    std::map<uint32_t, uint32_t> m_words;
};
