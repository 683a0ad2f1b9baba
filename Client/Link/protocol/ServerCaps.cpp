#include "ServerCaps.h"

namespace
{
constexpr uint32_t kBase = 0x2007090F;
constexpr uint32_t kFlash = 0x20071020;
} // namespace

const std::array<CServerCaps::Capability, 11>& CServerCaps::Table()
{
    static const std::array<Capability, 11> table = {{
        {MEMORY_READ, "Memory Read", kBase},
        {MEMORY_WRITE, "Memory Write", kBase},
        {LOCAL_TRAFFIC_GENERATOR, "Local Traffic Generator", kBase},
        {REMOTE_TRAFFIC_GENERATOR, "Remote Traffic Generator", kBase},
        {DOORBELL_TRANSMISSION, "Doorbell Transmission", kBase},
        {DOORBELL_RECEPTION, "Doorbell Reception", kBase},
        {MESSAGE_TRANSMISSION, "Message Transmission", kBase},
        {MESSAGE_RECEPTION, "Message Reception", kBase},
        {FLASH_READ, "Flash Read", kFlash},
        {FLASH_WRITE, "Flash Write", kFlash},
        {UNNAMED_0x400, nullptr, kBase},
    }};
    return table;
}

CServerCaps& CServerCaps::GetInstance()
{
    static CServerCaps instance;
    return instance;
}

void CServerCaps::Decode(uint32_t mask, uint32_t interfaceVersion)
{
    m_flags = 0;
    for (const Capability& c : Table())
        if ((mask & c.bit) != 0 && interfaceVersion > c.versionsAbove)
            m_flags |= c.bit;
}
