#include "MessageReceiver.h"
#include "PortStatusFixture.h"
#include "VavozSendMessageLogic.h"
#include "VavozShowMessageLogic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
using Send = CVavozSendMessageLogic;
using Show = CVavozShowMessageLogic;

class Messaging : public PortStatusFixture
{
protected:
    Send SendWindow() { return WindowOn<Send>(0); }
    // Waits (bounded) until the notifications counted reach n.
    bool WaitNotified(int n)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(5), [&] { return m_notified >= n; });
    }
    CMessageReceiver::Notify Counter()
    {
        return [this](uint32_t)
        {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_notified;
            m_changed.notify_all();
        };
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_notified = 0;
};

TEST_F(Messaging, SendChecksComeBeforeAnyCopy)
{
    struct Case
    {
        const char* destId;
        const char* offset;
        const char* count;
        const char* mailbox;
        const char* message;
        Send::Field field;
    };
    const char* past = "Selected source offset and number of bytes would pass the end of the source buffer.";
    const Case cases[] = {
        {"100h", "0", "10h", "0", "Invalid DestID value.  Must be 0..FFh.", Send::Field::DestId},
        {"5", "x", "10h", "0", "Invalid Source Offset value.", Send::Field::Offset},
        {"5", "0", "0", "0", "Invalid NumBytes value.  A message holds 1 to 4096 bytes.",
         Send::Field::NumBytes},
        {"5", "0", "1001h", "0", "Invalid NumBytes value.  A message holds 1 to 4096 bytes.",
         Send::Field::NumBytes},
        {"5", "FFFFF001h", "1000h", "0", past, Send::Field::Offset},
        {"5", "1", "1000h", "0", past, Send::Field::Offset},
        {"5", "0", "10h", "4", "Invalid Mailbox value.  Must be 0..3.", Send::Field::Mailbox},
    };
    for (const Case& c : cases)
    {
        Send logic = SendWindow();
        logic.DestId = c.destId, logic.Offset = c.offset, logic.NumBytes = c.count, logic.Mailbox = c.mailbox;
        const Send::Result result = logic.Send();
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.field, c.field) << c.message;
    }
    EXPECT_TRUE(bridge.Inbox(5, 0).empty());
}

TEST_F(Messaging, AMessageSentArrivesInTheEndpointsMailbox)
{
    Send logic = SendWindow();
    for (uint32_t i = 0; i < Send::kBufferBytes; ++i)
        logic.Buffer()[i] = static_cast<uint8_t>(i);
    logic.DestId = "21h", logic.Offset = "F00h", logic.NumBytes = "100h", logic.Mailbox = "2";
    ASSERT_TRUE(logic.Send().ok);
    const auto inbox = bridge.Inbox(0x21, 2);
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox[0].size(), 0x100u);
    EXPECT_EQ(inbox[0][0], 0x00);
    EXPECT_EQ(inbox[0][0xFF], 0xFF);
    EXPECT_EQ(SendWindow().Mailbox, "2"); // kept for the next window

    bridge.SetAvailable(false);
    const Send::Result missing = logic.Send();
    EXPECT_EQ(missing.message.rfind("Transaction failed.  Error 1157", 0), 0u);
}

TEST_F(Messaging, MessagesToTheBridgeAreQueuedPerMailboxAndShownInOrder)
{
    Show logic(Hal(), model, Connected(), UseRoutingTables(), Counter());
    logic.SetTarget(&PE(0));
    ASSERT_TRUE(logic.IsReceiving());
    for (uint32_t m = 0; m < 4; ++m)
        EXPECT_EQ(bridge.PostedBuffers(m), 32u);
    EXPECT_EQ(logic.ButtonState(0).text, "Empty");

    std::vector<uint8_t> first(4096, 0xA5);
    ASSERT_TRUE(bridge.DeliverMessage(0, 0x0121, first));
    ASSERT_TRUE(bridge.DeliverMessage(0, 0x0033, {1, 2, 3}));
    ASSERT_TRUE(bridge.DeliverMessage(2, 0x0044, {9}));
    ASSERT_TRUE(WaitNotified(3));
    EXPECT_EQ(logic.ButtonState(0).text, "2");
    EXPECT_EQ(logic.ButtonState(0).background, Show::kWaiting);
    EXPECT_EQ(logic.ButtonState(2).text, "1");
    for (uint32_t m = 0; m < 4; ++m)
        EXPECT_EQ(bridge.PostedBuffers(m), 32u) << "buffers are posted again at once";

    EXPECT_TRUE(logic.ShowNext());
    EXPECT_EQ(logic.ShownMailbox, "0");
    EXPECT_EQ(logic.ShownSource, "21h"); // 8-bit IDs: the low byte
    EXPECT_EQ(logic.ShownSize, "4096");  // a size half of 0 means 4096
    EXPECT_EQ(logic.Buffer()[4095], 0xA5);
    EXPECT_TRUE(logic.ShowNext());
    EXPECT_EQ(logic.ShownSize, "3");
    EXPECT_EQ(logic.ShownSource, "33h");
    EXPECT_FALSE(logic.ShowNext());
    logic.Select(2);
    EXPECT_EQ(logic.ShowNextText(), "Show Next Message from Mailbox 2");
    logic.Flush();
    EXPECT_EQ(logic.ButtonState(2).text, "Empty");
}

TEST_F(Messaging, StoppingCancelsTheBuffersAndClosesTheHandleOnce)
{
    {
        Show logic(Hal(), model, Connected(), UseRoutingTables(), Counter());
        ASSERT_TRUE(logic.IsReceiving());
    }
    for (uint32_t m = 0; m < 4; ++m)
        EXPECT_EQ(bridge.PostedBuffers(m), 0u);
    EXPECT_FALSE(bridge.DeliverMessage(0, 1, {1}));
    int opens = 0, closes = 0;
    for (const std::string& call : bridge.Calls())
        opens += call == "DeviceOpen 0", closes += call.rfind("DeviceClose", 0) == 0;
    EXPECT_EQ(opens, 2); // the link's own and the receiver's
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(CMessageReceiver::Decode(1, 0x00100007, std::vector<uint8_t>(4096).data()).size, 16);
}
} // namespace
