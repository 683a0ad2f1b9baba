#include "VavozShowMessageLogic.h"

#include "NumberNotation.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "SettingsStore.h"
#include "StringPrintf.h"

CVavozShowMessageLogic::CVavozShowMessageLogic(CRioHal& hal, const CNetworkModel& model, Flag connected,
                                               Flag useRoutingTables, CMessageReceiver::Notify notify)
    : CBridgeTarget(hal, model, std::move(connected), std::move(useRoutingTables)), m_receiver(hal.Tsi721()),
      m_buffer(kBufferBytes, 0)
{
    FillStart =
        FormatHexDwordGrouped(ReadRegDword("Preferences", "VAVOZ_SHOW_MESSAGE_STARTFILLAT", 0, HIVE_USER));
    FillCount = FormatHexDwordGrouped(
        ReadRegDword("Preferences", "VAVOZ_SHOW_MESSAGE_NUMFILLBYTES", 0x1000, HIVE_USER));
    const CProbeConnection* connection = hal.GetConnection();
    m_receiver.Start(connection ? connection->GetPcieBoard() : 0, std::move(notify));
}

std::string CVavozShowMessageLogic::Title() const
{
    return StringPrintf("Show Message - Node %d", Node());
}

std::string CVavozShowMessageLogic::ShowNextText() const
{
    return StringPrintf("Show Next Message from Mailbox %u", m_selected);
}

std::string CVavozShowMessageLogic::FlushText() const
{
    return StringPrintf("Flush Mailbox %u Messages", m_selected);
}

CVavozShowMessageLogic::Button CVavozShowMessageLogic::ButtonState(uint32_t mailbox) const
{
    const size_t count = m_receiver.Count(mailbox);
    if (count == 0)
        return {"Empty", kEmpty};
    return {StringPrintf("%zu", count), kWaiting};
}

bool CVavozShowMessageLogic::ShowNext()
{
    CMessageReceiver::Message message;
    if (!m_receiver.TakeNext(m_selected, message))
        return false;
    ShownMailbox = StringPrintf("%u", message.mailbox);
    ShownSource = FormatHexDwordGrouped(LargeIds() ? message.sourceId : message.sourceId & 0xFFu);
    ShownSize = StringPrintf("%u", message.size);
    std::copy(message.bytes.begin(), message.bytes.end(), m_buffer.begin());
    return true;
}
