#pragma once

#include "BridgeTarget.h"

#include <cstdint>
#include <string>
#include <vector>

// "Send Message": one RapidIO message from a 4096-byte source buffer to a mailbox of another PE, sent
// through the bridge's driver on the handle of the PCIe link. The byte count, the offset and the
// mailbox are checked before anything is copied: a message holds 1 to 4096 bytes, its bytes lie inside
// the source buffer, and the bridge has mailboxes 0 to 3.
class CVavozSendMessageLogic : public CBridgeTarget
{
public:
    static constexpr uint32_t kBufferBytes = 4096;
    static constexpr uint32_t kMailboxes = 4;
    static constexpr const char* kNoMessagingText =
        "The bridge's driver on this system offers no mailbox messaging (the kernel's RapidIO mport "
        "device has no mailbox interface).";

    enum class Field
    {
        None,
        DestId,
        Offset,
        NumBytes,
        Mailbox,
    };
    struct Result
    {
        bool ok = true;
        std::string message;
        Field field = Field::None;
    };

    CVavozSendMessageLogic(CRioHal& hal, const CNetworkModel& model, Flag connected, Flag useRoutingTables);

    std::string Title() const;
    std::vector<uint8_t>& Buffer() { return m_buffer; }
    Result Send();

    // The window's fields, loaded from the stored values.
    std::string DestId;
    std::string NumBytes;
    std::string Offset;
    std::string Mailbox;
    std::string FillStart;
    std::string FillCount;

private:
    std::vector<uint8_t> m_buffer;
};
