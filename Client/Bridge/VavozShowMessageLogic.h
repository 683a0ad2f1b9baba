#pragma once

#include "BridgeTarget.h"
#include "MessageReceiver.h"

#include <cstdint>
#include <string>
#include <vector>

// "Show Received Message": the messages the bridge receives on mailboxes 0 to 3, one queue per
// mailbox, shown one at a time in a 4096-byte view buffer. The receiver runs from construction to
// destruction on the board of the PCIe link.
class CVavozShowMessageLogic : public CBridgeTarget
{
public:
    static constexpr uint32_t kMailboxes = CMessageReceiver::kMailboxes;
    static constexpr uint32_t kBufferBytes = CMessageReceiver::kBufferBytes;
    // The mailbox buttons' colours as 0x00BBGGRR.
    static constexpr uint32_t kText = 0x010101;
    static constexpr uint32_t kWaiting = 0x00FF00;
    static constexpr uint32_t kEmpty = 0xC0C0C0;

    struct Button
    {
        std::string text;
        uint32_t background = kEmpty;
    };

    // notify is called on the receive thread when a mailbox got a message.
    CVavozShowMessageLogic(CRioHal& hal, const CNetworkModel& model, Flag connected, Flag useRoutingTables,
                           CMessageReceiver::Notify notify);

    std::string Title() const;
    bool IsReceiving() const { return m_receiver.IsRunning(); }
    // Ends the receive thread; no notification comes after it returns.
    void StopReceiving() { m_receiver.Stop(); }
    std::vector<uint8_t>& Buffer() { return m_buffer; }

    void Select(uint32_t mailbox) { m_selected = mailbox < kMailboxes ? mailbox : 0; }
    uint32_t Selected() const { return m_selected; }
    std::string ShowNextText() const;
    std::string FlushText() const;
    Button ButtonState(uint32_t mailbox) const;

    // Takes the selected mailbox's oldest message into the view buffer; false when none waits.
    bool ShowNext();
    void Flush() { m_receiver.Flush(m_selected); }

    // What the last message shown says ("%d", grouped hex, "%d").
    std::string ShownMailbox, ShownSource, ShownSize;
    std::string FillStart;
    std::string FillCount;

private:
    CMessageReceiver m_receiver;
    std::vector<uint8_t> m_buffer;
    uint32_t m_selected = 0;
};
