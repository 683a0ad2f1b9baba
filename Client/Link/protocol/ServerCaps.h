#pragma once

#include <array>
#include <cstdint>

// What the connected server can do, decoded from its capability mask once per connection. A bit
// counts only when the server's interface version is new enough to define it.
class CServerCaps
{
public:
    enum Bit : uint32_t
    {
        MEMORY_READ = 0x1,
        MEMORY_WRITE = 0x2,
        LOCAL_TRAFFIC_GENERATOR = 0x4,
        REMOTE_TRAFFIC_GENERATOR = 0x8,
        DOORBELL_TRANSMISSION = 0x10,
        DOORBELL_RECEPTION = 0x20,
        MESSAGE_TRANSMISSION = 0x40,
        MESSAGE_RECEPTION = 0x80,
        FLASH_READ = 0x100,
        FLASH_WRITE = 0x200,
        UNNAMED_0x400 = 0x400,
    };

    struct Capability
    {
        uint32_t bit;
        const char* text;       // as shown to the user; none for the unnamed flag
        uint32_t versionsAbove; // honoured when the interface version is greater
    };
    // Every capability, in the order they are shown.
    static const std::array<Capability, 11>& Table();

    // Servers older than this have no capability request.
    static constexpr uint32_t kFirstCapsVersion = 0x20070910;

    static CServerCaps& GetInstance();

    void Decode(uint32_t mask, uint32_t interfaceVersion);
    void Clear() { m_flags = 0; }
    bool Has(uint32_t bit) const { return (m_flags & bit) != 0; }
    uint32_t Flags() const { return m_flags; }

private:
    uint32_t m_flags = 0;
};
