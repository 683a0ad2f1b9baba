#include "VavozSendMessageLogic.h"

#include "BridgeRange.h"
#include "NumberNotation.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "SettingsStore.h"
#include "StringPrintf.h"
#include "Tsi721Api.h"

#include <cstdlib>
#include <memory>

namespace
{
constexpr const char* kSection = "Preferences";

uint32_t Setting(const char* name, uint32_t fallback)
{
    return ReadRegDword(kSection, name, fallback, HIVE_USER);
}

CVavozSendMessageLogic::Result Refuse(std::string message, CVavozSendMessageLogic::Field field)
{
    return {false, std::move(message), field};
}

struct AlignedFree
{
    void operator()(uint8_t* p) const { std::free(p); }
};
} // namespace

CVavozSendMessageLogic::CVavozSendMessageLogic(CRioHal& hal, const CNetworkModel& model, Flag connected,
                                               Flag useRoutingTables)
    : CBridgeTarget(hal, model, std::move(connected), std::move(useRoutingTables)), m_buffer(kBufferBytes, 0)
{
    DestId = FormatHexDwordGrouped(Setting("VAVOZ_SEND_MESSAGE_RAPIDIO_DESTID", 0));
    NumBytes = FormatHexDwordGrouped(Setting("VAVOZ_SEND_MESSAGE_SOURCE_NUMBYTES", 0x1000));
    Offset = FormatHexDwordGrouped(Setting("VAVOZ_SEND_MESSAGE_SOURCE_BUFFER_OFFSET", 0));
    Mailbox = StringPrintf("%u", Setting("VAVOZ_SEND_MESSAGE_MAILBOX", 0));
    FillStart = FormatHexDwordGrouped(Setting("VAVOZ_SEND_MESSAGE_STARTFILLAT", 0));
    FillCount = FormatHexDwordGrouped(Setting("VAVOZ_SEND_MESSAGE_NUMFILLBYTES", 0x1000));
}

std::string CVavozSendMessageLogic::Title() const
{
    return StringPrintf("Send Message - Node %d", Node());
}

CVavozSendMessageLogic::Result CVavozSendMessageLogic::Send()
{
    const bool large = LargeIds();
    uint32_t destId = 0, offset = 0, count = 0, mailbox = 0;
    if (!ParseDwordEntry(DestId, &destId, false) || destId > (large ? 0xFFFFu : 0xFFu))
        return Refuse(large ? "Invalid DestID value.  Must be 0..FFFFh."
                            : "Invalid DestID value.  Must be 0..FFh.",
                      Field::DestId);
    if (!ParseDwordEntry(Offset, &offset, false))
        return Refuse("Invalid Source Offset value.", Field::Offset);
    if (!ParseDwordEntry(NumBytes, &count, false))
        return Refuse("Invalid NumBytes value.", Field::NumBytes);
    if (count == 0 || count > kBufferBytes)
        return Refuse("Invalid NumBytes value.  A message holds 1 to 4096 bytes.", Field::NumBytes);
    if (!CBridgeRange::Fits(offset, count, kBufferBytes))
        return Refuse("Selected source offset and number of bytes would pass the end of the source buffer.",
                      Field::Offset);
    if (!ParseDwordEntry(Mailbox, &mailbox, false) || mailbox >= kMailboxes)
        return Refuse("Invalid Mailbox value.  Must be 0..3.", Field::Mailbox);
    WriteRegDword(kSection, "VAVOZ_SEND_MESSAGE_RAPIDIO_DESTID", destId, HIVE_USER);
    WriteRegDword(kSection, "VAVOZ_SEND_MESSAGE_SOURCE_NUMBYTES", count, HIVE_USER);
    WriteRegDword(kSection, "VAVOZ_SEND_MESSAGE_SOURCE_BUFFER_OFFSET", offset, HIVE_USER);
    WriteRegDword(kSection, "VAVOZ_SEND_MESSAGE_MAILBOX", mailbox, HIVE_USER);

    std::unique_ptr<uint8_t, AlignedFree> aligned(
        static_cast<uint8_t*>(std::aligned_alloc(kBufferBytes, kBufferBytes)));
    if (!aligned)
        return Refuse("Unable to allocate aligned buffer for message transmission.\n", Field::None);
    std::copy_n(m_buffer.begin() + offset, count, aligned.get());
    CTsi721Api& api = Hal().Tsi721();
    const CProbeConnection* connection = Hal().GetConnection();
    uint32_t result = CTsi721Api::kNotAvailable;
    if (api.IsAvailable() && connection)
        result = api.SrioMsgSend(connection->GetPcieHandle(), mailbox, destId, aligned.get(), count);
    if (result == 0)
        return {};
    std::string text = StringPrintf("Transaction failed.  Error %u", result);
    if (result == CTsi721Api::kNotAvailable)
        text += std::string("\n\n") + kNoMessagingText;
    return Refuse(text, Field::None);
}
