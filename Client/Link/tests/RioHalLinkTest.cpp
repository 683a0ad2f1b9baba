#include "Clock.h"
#include "ExchangeScope.h"
#include "ProbeMessageType.h"
#include "ServerCaps.h"
#include "ServerInfoRecord.h"
#include "SimHostRegisters.h"
#include "SimulatedProbeLink.h"
#include "StatusCodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace
{
constexpr uint32_t HOST = 0xFFFFFFFF;

class RioHalOverEveryLink : public ::testing::TestWithParam<ProbeLink>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_probe.Start(GetParam()));
        ServerInfoRecord info;
        uint32_t mask = 0;
        ASSERT_EQ(Hal().GetServerInfo(info, mask), 0);
    }

    static CRioHal& Hal() { return SimulatedProbeLink::Hal(); }
    CSimHostRegisters& Registers() { return m_probe.Probe().HostRegisters(); }

    uint32_t ReadWord(uint32_t offset)
    {
        uint32_t word = 0xDEADBEEF;
        const int32_t status = Hal().MaintRead(0, HOST, 0, offset, &word, 1, 4, 0);
        return status == 0 ? word : static_cast<uint32_t>(status);
    }

    SimulatedProbeLink m_probe;
};
} // namespace

TEST_P(RioHalOverEveryLink, MaintenanceAccessOfEverySizeKeepsHostOrder)
{
    const uint32_t words[2] = {0x11223344, 0x55667788};
    EXPECT_EQ(Hal().MaintWrite(0, HOST, 0, 0x100, words, 2, 4, 0), 0);
    EXPECT_EQ(Registers().GetRegister(0x100), 0x11223344u);
    EXPECT_EQ(Registers().GetRegister(0x104), 0x55667788u);
    EXPECT_EQ(words[0], 0x11223344u); // the caller's buffer is left as it was

    uint32_t back[2] = {};
    uint32_t timingA = 0, timingB = 0;
    // Timing: the tick now, and the microseconds since the reference tick.
    const auto before = static_cast<uint32_t>(GetClock().TickMs());
    EXPECT_EQ(Hal().MaintRead(0, HOST, 0, 0x100, back, 2, 4, 1, true, before - 500, &timingA, &timingB), 0);
    const auto after = static_cast<uint32_t>(GetClock().TickMs());
    EXPECT_EQ(back[0], 0x11223344u);
    EXPECT_EQ(back[1], 0x55667788u);
    EXPECT_GE(timingB, before);
    EXPECT_LE(timingB, after);
    EXPECT_EQ(timingA, (timingB - (before - 500)) * 1000);

    const uint16_t halves[2] = {0xAABB, 0xCCDD};
    EXPECT_EQ(Hal().MaintWrite16(0, HOST, 0, 0x200, halves, 2, 2, 0), 0);
    EXPECT_EQ(Registers().GetRegister(0x200), 0xAABBCCDDu);
    uint16_t halvesBack[2] = {};
    EXPECT_EQ(Hal().MaintRead16(0, HOST, 0, 0x200, halvesBack, 2, 2, 0), 0);
    EXPECT_EQ(halvesBack[1], 0xCCDD);

    const uint8_t bytes[3] = {0x01, 0x02, 0x03};
    EXPECT_EQ(Hal().MaintWrite8(0, HOST, 0, 0x301, bytes, 3, 1, 0), 0);
    EXPECT_EQ(Registers().GetRegister(0x300), 0x00010203u);
    uint8_t repeated[3] = {};
    EXPECT_EQ(Hal().MaintRead8(0, HOST, 0, 0x303, repeated, 3, 0, 0), 0); // stride 0 repeats one register
    EXPECT_EQ(std::vector<uint8_t>(repeated, repeated + 3), (std::vector<uint8_t>{3, 3, 3}));

    uint32_t none = 0;
    EXPECT_EQ(Hal().MaintRead(0, HOST, 0, 0x100, &none, 0, 4, 0), 0);
    EXPECT_EQ(Hal().MaintRead(0, 0x12, 1, 0x100, &none, 1, 4, 0),
              TW_ERR_DRV_RIO); // nothing beyond the host
}

TEST_P(RioHalOverEveryLink, EveryOtherTransactionReachesTheProbe)
{
    CSimTraffic& traffic = m_probe.Probe().Traffic();
    const uint8_t payload[5] = {1, 2, 3, 4, 0x80};
    uint8_t back[8] = {};
    EXPECT_EQ(Hal().DataWrite(0, 0x21, 0x1, 0x80000000, 1, 0, payload, 5), 0);
    EXPECT_EQ(Hal().DataRead(0, 0x21, 0x1, 0x80000000, 0, 0, back, 5), 0);
    EXPECT_EQ(std::memcmp(back, payload, 5), 0);

    EXPECT_EQ(Hal().MessageSend(0, 0x21, 1, false, 2, payload, 5, 5), 0);
    ASSERT_EQ(traffic.SentMessages().size(), 1u);
    EXPECT_EQ(traffic.SentMessages()[0].data, std::vector<uint8_t>(payload, payload + 5));
    std::vector<uint8_t> incoming(0x300, 0x5A);
    traffic.QueueInboundMessage(0, {0x34, 1, 3, false, incoming});
    MessageGetReply message;
    std::vector<uint8_t> buffer(0x300);
    EXPECT_EQ(Hal().MessageGet(0, 1, message, buffer.data(), static_cast<uint32_t>(buffer.size())), 0);
    EXPECT_EQ(message.sourceId, 0x34u);
    EXPECT_EQ(buffer, incoming);

    EXPECT_EQ(Hal().DoorbellSend(0, 0x21, 0, 0xBEEF), 0);
    ASSERT_EQ(traffic.SentDoorbells().size(), 1u);
    EXPECT_EQ(traffic.SentDoorbells()[0].info, 0xBEEF);
    traffic.QueueInboundDoorbell(1, {0x34, 0x1234, false});
    DoorbellGetReply doorbell;
    EXPECT_EQ(Hal().DoorbellGet(1, 1, doorbell), 0);
    EXPECT_EQ(doorbell.info, 0x1234);

    traffic.SetErrors({{0x21, "Port 1 lost sync"}, {0x7, "Response timeout"}});
    std::string text;
    EXPECT_EQ(Hal().GetRioErrorText(text), 0);
    EXPECT_EQ(text, "The following RapidIO errors were detected:\n[0x00000021] Port 1 lost sync\n"
                    "[0x00000007] Response timeout");

    EXPECT_EQ(Hal().MemoryWrite(0, 0x2D00084, 1, 4, payload), 0);
    EXPECT_EQ(Hal().MemoryRead(0, 0x2D00084, 1, 4, back), 0);
    EXPECT_EQ(std::memcmp(back, payload, 4), 0); // probe memory keeps the caller's byte order

    std::vector<uint8_t> image(0x201);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(Hal().FlashWrite(0, 0xB003F000, image.data(), static_cast<uint32_t>(image.size())), 0);
    std::vector<uint8_t> flash(0x202);
    EXPECT_EQ(Hal().FlashRead(0, 0xB003F000, flash.data(), static_cast<uint32_t>(flash.size())), 0);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
    EXPECT_EQ(flash.back(), 0xFF); // erased flash
    EXPECT_TRUE(m_probe.Prompt().Texts().empty());
}

// Each fault on one read gives its code; afterwards a read of another register gets that register's
// own value, never what was meant for the faulty read.
TEST_P(RioHalOverEveryLink, FaultsGiveTheirCodesAndTheLinkStaysInStep)
{
    const bool serial = GetParam() == ProbeLink::Serial;
    struct Case
    {
        const char* name;
        SimFault fault;
        int32_t code;
    };
    // A reply of the wrong length closes the link (below). A serial frame always says how long it is:
    // cut short it is a reply of the wrong length, so only the stream links see a truncated reply.
    std::vector<Case> cases = {
        {"status", {.status = TW_ERR_RIO_TIMEOUT}, TW_ERR_RIO_TIMEOUT},
        {"wrong type", {.wrongType = true}, TW_ERR_INCORRECT_RESPONSE},
        {"wrong echo", {.wrongEcho = true}, TW_ERR_RESPONSE_MISMATCH},
    };
    if (!serial)
        cases.push_back({"truncated", {.truncated = true}, TW_ERR_RECV_CONFIG_READ});
    Registers().SetRegister(0x60, 0x00AB0000);
    Registers().SetRegister(0x68, 0x12345678);
    for (const Case& c : cases)
    {
        m_probe.Probe().Faults().Set(MSG_MAINT_READ, c.fault);
        EXPECT_EQ(ReadWord(0x60), static_cast<uint32_t>(c.code)) << c.name;
        EXPECT_EQ(ReadWord(0x68), 0x12345678u) << c.name;
        EXPECT_EQ(ReadWord(0x60), 0x00AB0000u) << c.name;
    }
    EXPECT_TRUE(m_probe.Prompt().Texts().empty());
}

// Every operation passes the probe's status on, and refuses a reply of the wrong length (the error
// list's length follows from its record count) by closing the link with a message that says why.
TEST_P(RioHalOverEveryLink, EveryOperationRefusesAReplyOfTheWrongLengthAndClosesTheLink)
{
    uint8_t bytes[16] = {1, 2, 3, 4};
    uint32_t word = 0;
    MessageGetReply message;
    DoorbellGetReply doorbell;
    std::string text;
    struct Case
    {
        const char* name;
        uint32_t type;
        std::function<int32_t()> call;
    };
    const Case cases[] = {
        {"maintenance write", MSG_MAINT_WRITE,
         [&] { return Hal().MaintWrite(0, HOST, 0, 0x100, &word, 1, 4, 0); }},
        {"NREAD", MSG_NREAD, [&] { return Hal().DataRead(0, 0x21, 0, 0, 0, 0, bytes, 8); }},
        {"NWRITE", MSG_NWRITE, [&] { return Hal().DataWrite(0, 0x21, 0, 0, 1, 0, bytes, 8); }},
        {"message send", MSG_MESSAGE_SEND,
         [&] { return Hal().MessageSend(0, 0x21, 0, false, 0, bytes, 8, 8); }},
        {"message get", MSG_MESSAGE_GET,
         [&] { return Hal().MessageGet(0, 1, message, bytes, sizeof bytes); }},
        {"doorbell send", MSG_DOORBELL_SEND, [&] { return Hal().DoorbellSend(0, 0x21, 0, 1); }},
        {"doorbell get", MSG_DOORBELL_GET, [&] { return Hal().DoorbellGet(0, 1, doorbell); }},
        {"error list", MSG_RIO_ERROR_LIST, [&] { return Hal().GetRioErrorText(text); }},
        {"memory read", MSG_MEMORY_READ, [&] { return Hal().MemoryRead(0, 0, 4, 1, bytes); }},
        {"memory write", MSG_MEMORY_WRITE, [&] { return Hal().MemoryWrite(0, 0, 4, 1, bytes); }},
        {"flash read", MSG_FLASH_READ, [&] { return Hal().FlashRead(0, 0, bytes, 4); }},
        {"flash write", MSG_FLASH_WRITE, [&] { return Hal().FlashWrite(0, 0, bytes, 4); }},
    };
    for (const Case& c : cases)
    {
        m_probe.Probe().Faults().Set(c.type, {.status = TW_ERR_RIO_TIMEOUT});
        EXPECT_EQ(c.call(), TW_ERR_RIO_TIMEOUT) << c.name;
        m_probe.Probe().Faults().Set(c.type, {.wrongLength = true});
        m_probe.Prompt().Clear();
        EXPECT_EQ(c.call(), TW_ERR_INCORRECT_RESPONSE) << c.name;
        EXPECT_FALSE(m_probe.Connection().IsConnected()) << c.name;
        EXPECT_NE(m_probe.Prompt().LastText().find("The connection to the server has been closed."),
                  std::string::npos)
            << c.name;
        EXPECT_EQ(c.call(), TW_ERR_SOCKET_INVALID) << c.name;
        ASSERT_TRUE(m_probe.Reconnect()) << c.name;
        EXPECT_EQ(c.call(), 0) << c.name;
    }
}

// A reply that comes after the client gave up, whether it arrives before the next read is sent or
// while that read waits, and whichever exchange gave up on it, is never taken as a later read's
// answer: each read returns its own register's current value.
TEST_P(RioHalOverEveryLink, ALateReplyIsNeverTakenForALaterRead)
{
    const uint32_t timeout = m_probe.ReplyTimeoutMs();
    Registers().SetRegister(0x60, 0x00AB0000);
    Registers().SetRegister(0x68, 0x12345678);
    ServerInfoRecord info;
    uint32_t mask = 0;
    const std::function<int32_t()> readRegister = [&] { return static_cast<int32_t>(ReadWord(0x60)); };
    const std::function<int32_t()> askServer = [&] { return Hal().GetServerInfo(info, mask); };
    struct Case
    {
        const char* name;
        uint32_t lateType;
        const std::function<int32_t()>& timesOut;
        int32_t code;
        uint32_t pauseMs;     // between the timed-out exchange and the next read
        uint32_t nextDelayMs; // how long the probe takes over the next read
    };
    const Case cases[] = {
        {"read, arrives before the next read", MSG_MAINT_READ, readRegister, TW_ERR_RECV_CONFIG_READ, timeout,
         0},
        {"read, arrives while the next read waits", MSG_MAINT_READ, readRegister, TW_ERR_RECV_CONFIG_READ, 0,
         timeout * 3 / 4},
        {"server information, arrives before the next read", MSG_SERVER_INFO, askServer, TW_ERR_RECV_IDENT,
         timeout, 0},
        {"server information, arrives while the next read waits", MSG_SERVER_INFO, askServer,
         TW_ERR_RECV_IDENT, 0, timeout * 3 / 4},
    };
    uint32_t value = 0x00AB0000;
    for (const Case& c : cases)
    {
        // Late by half the time-out, so a busy machine that wakes the reader late still sees it time out;
        // the next read's own reply comes after the late one and before its time-out.
        m_probe.Probe().Faults().Set(c.lateType, {.lateMs = timeout + timeout / 2});
        EXPECT_EQ(c.timesOut(), c.code) << c.name;
        std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
        m_probe.Probe().Faults().Set(MSG_MAINT_READ, {.lateMs = c.nextDelayMs});
        EXPECT_EQ(ReadWord(0x68), 0x12345678u) << c.name;
        EXPECT_EQ(ReadWord(0x60), value) << c.name;
        Registers().SetRegister(0x60, ++value);
        EXPECT_EQ(ReadWord(0x60), value) << c.name;
    }
}

// A doorbell fetch carries no echo that could tell its reply from a late one to an earlier fetch:
// the late reply to queue 1 is never taken as queue 2's doorbell.
TEST_P(RioHalOverEveryLink, ALateFetchReplyIsNeverTakenForAnotherQueue)
{
    m_probe.Probe().Traffic().QueueInboundDoorbell(1, {0x21, 0x1111});
    m_probe.Probe().Traffic().QueueInboundDoorbell(2, {0x22, 0x2222});
    const uint32_t timeout = m_probe.ReplyTimeoutMs();
    m_probe.Probe().Faults().Set(MSG_DOORBELL_GET, {.lateMs = timeout + timeout / 4});
    DoorbellGetReply doorbell;
    EXPECT_EQ(Hal().DoorbellGet(1, 1, doorbell), TW_ERR_RECV_DOORBELL);
    // The probe answers in order: the late reply comes while the next fetch waits.
    m_probe.Probe().Faults().Set(MSG_DOORBELL_GET, {.lateMs = timeout / 2});
    EXPECT_EQ(Hal().DoorbellGet(2, 1, doorbell), 0);
    EXPECT_EQ(doorbell.info, 0x2222);
    EXPECT_EQ(ReadWord(0x60), Registers().GetRegister(0x60));
}

// A server-information reply longer than its record cannot be kept in step with: it is refused and
// the link closed, with a message that says why, on every link.
TEST_P(RioHalOverEveryLink, ALongerServerInformationReplyClosesTheLink)
{
    m_probe.Probe().Faults().Set(MSG_SERVER_INFO, {.wrongLength = true});
    ServerInfoRecord info;
    uint32_t mask = 0;
    EXPECT_EQ(Hal().GetServerInfo(info, mask), TW_ERR_INCORRECT_RESPONSE);
    EXPECT_FALSE(m_probe.Connection().IsConnected());
    EXPECT_EQ(m_probe.Prompt().LastText(),
              "Tarnwick Server sent a reply whose length does not match its layout (type Ah, 140 bytes "
              "where 136 were expected).\nThe connection to the server has been closed.");
    EXPECT_EQ(ReadWord(0x60), static_cast<uint32_t>(TW_ERR_SOCKET_INVALID));
}

TEST_P(RioHalOverEveryLink, AFailedWriteLeavesTheCallersWordsAlone)
{
    m_probe.Probe().Faults().Set(MSG_MAINT_WRITE, {.status = TW_ERR_RIO_TIMEOUT});
    const uint32_t words[2] = {0x01020304, 0xA0B0C0D0};
    EXPECT_EQ(Hal().MaintWrite(0, HOST, 0, 0x100, words, 2, 4, 0), TW_ERR_RIO_TIMEOUT);
    EXPECT_EQ(words[0], 0x01020304u);
    EXPECT_EQ(words[1], 0xA0B0C0D0u);
}

TEST_P(RioHalOverEveryLink, ADroppedLinkIsAFailureNotASuccess)
{
    m_probe.Probe().Faults().Set(MSG_MAINT_READ, {.drop = true});
    EXPECT_EQ(ReadWord(0x60), static_cast<uint32_t>(TW_ERR_RECV_CONFIG_READ));
    if (GetParam() == ProbeLink::Tcp)
    {
        EXPECT_EQ(m_probe.Prompt().LastText(),
                  "Tarnwick Server has dropped the connection.\nError is 0, 'Unknown Error'");
    }
    EXPECT_NE(ReadWord(0x60), 0u);
}

// What the link says about a broken exchange is said while the exchange is still marked as running, so
// the windowed prompt holds it back until the read has returned.
class ExchangeNotingPrompt : public CScriptedPrompt
{
public:
    int32_t MessageBox(const std::string& text, const std::string& caption, uint32_t type) override
    {
        duringExchange.push_back(CExchangeScope::InProgress());
        return CScriptedPrompt::MessageBox(text, caption, type);
    }
    std::vector<bool> duringExchange;
};

TEST_P(RioHalOverEveryLink, MessagesOfABrokenExchangeAreRaisedInsideIt)
{
    ExchangeNotingPrompt prompt;
    m_probe.Probe().Faults().Set(MSG_MAINT_READ, {.drop = true});
    EXPECT_EQ(ReadWord(0x60), static_cast<uint32_t>(TW_ERR_RECV_CONFIG_READ));
    EXPECT_FALSE(CExchangeScope::InProgress());
    if (GetParam() == ProbeLink::Tcp)
    {
        EXPECT_FALSE(prompt.duringExchange.empty());
    }
    for (const bool inside : prompt.duringExchange)
        EXPECT_TRUE(inside);
}

INSTANTIATE_TEST_SUITE_P(Links, RioHalOverEveryLink,
                         ::testing::Values(ProbeLink::Tcp, ProbeLink::Udp, ProbeLink::Serial), ProbeLinkName);
