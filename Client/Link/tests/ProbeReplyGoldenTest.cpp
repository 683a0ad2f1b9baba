// Replies typed byte by byte from the protocol's reply layouts, never built through the codec, fed to
// the command layer and decoded field by field. Bytes a reply does not echo or that are reserved carry
// noise (DD), so a decoder that reads the wrong offset or compares a field the server need not echo
// fails here even when the codec and the simulated probe agree with each other.
#include "ProbeCommands.h"
#include "ScriptedTransport.h"
#include "ServerCaps.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Bytes = std::vector<uint8_t>;

struct GoldenCase
{
    const char* name;
    uint32_t replyType;
    std::string reply;                           // the reply body as hex
    std::function<int32_t(CProbeCommands&)> run; // sends the request and checks what it decoded
    int32_t expected;
};

void RunGolden(const GoldenCase& c)
{
    CScriptedTransport peer;
    peer.responder = [&](uint32_t type, std::span<const uint8_t>, CScriptedTransport& p)
    {
        ASSERT_EQ(type + 1, c.replyType) << c.name;
        p.QueueFrame(c.replyType, Hex(c.reply));
    };
    CProbeCommands protocol(&peer);
    EXPECT_EQ(c.run(protocol), c.expected) << c.name;
    EXPECT_EQ(peer.Pending(), 0u) << c.name << ": the whole reply is read";
}

Bytes Span(const uint8_t* data, size_t n)
{
    return Bytes(data, data + n);
}
} // namespace

TEST(ProbeReplyGolden, ReadRepliesGiveTheirTimingStatusAndData)
{
    uint8_t data[8] = {};
    uint32_t a = 0, b = 0;
    const GoldenCase cases[] = {
        {"maintenance read: timing A at 36, B at 40, status at 44, then the words in wire order", 0x04,
         "00000000 00000012 03DDDD01 01020304 00000060 00000002 00000004 00000004 00000002"
         "0000ABCD 12345678 00000000 11223344 55667788",
         [&](CProbeCommands& p)
         {
             const int32_t rc = p.MaintRead({{0, 0, 0x12}, 3, 1, 0x01020304, 0x60, 2, 4, 4, 2}, data, a, b);
             EXPECT_EQ(a, 0xABCDu);
             EXPECT_EQ(b, 0x12345678u);
             EXPECT_EQ(Span(data, 8), Hex("11223344 55667788"));
             return rc;
         },
         0},
        {"maintenance read failing: the status word is returned as it stands", 0x04,
         "00000000 00000012 03000000 00000000 00000060 00000001 00000004 00000004 00000000"
         "DDDDDDDD DDDDDDDD FFFFFFEF 00000000",
         [&](CProbeCommands& p) {
             return p.MaintRead({{0, 0, 0x12}, 3, 0, 0, 0x60, 1, 4, 4, 0}, data, a, b);
         },
         -17},
        {"NREAD: status at 32, then the bytes", 0x10,
         "01DDDD01 00001234 00000000 00000001 00000001 80000000 00000008 DDDDDDDD 00000000"
         "A0A1A2A3 A4A5A6A7",
         [&](CProbeCommands& p)
         {
             const int32_t rc = p.DataRead({{1, 1, 0x1234}, 0, 1, 1, 0x80000000, 8}, data);
             EXPECT_EQ(Span(data, 8), Hex("A0A1A2A3 A4A5A6A7"));
             return rc;
         },
         0},
        {"NREAD failing without its data", 0x10,
         "00000000 00000034 00000000 00000000 00000000 00000010 00000008 00000000 FFFFFFD3",
         [&](CProbeCommands& p) {
             return p.DataRead({{0, 0, 0x34}, 0, 0, 0, 0x10, 8}, data);
         },
         -45},
        {"probe memory read: words 0-3 echoed, word 4 reserved, status in word 5", 0x1E,
         "00000001 02D00084 00000002 00000002 DDDDDDDD 00000000 CAFEF00D",
         [&](CProbeCommands& p)
         {
             const int32_t rc = p.MemoryRead({1, 0x2D00084, 2, 2}, data);
             EXPECT_EQ(Span(data, 4), Hex("CAFEF00D"));
             return rc;
         },
         0},
        {"probe flash read: words 0-2 echoed, word 3 reserved, status in word 4", 0x24,
         "00000000 B003F000 00000004 DDDDDDDD 00000000 01020304",
         [&](CProbeCommands& p)
         {
             const int32_t rc = p.FlashRead({0, 0xB003F000, 4}, data);
             EXPECT_EQ(Span(data, 4), Hex("01020304"));
             return rc;
         },
         0},
        {"probe flash read failing: the status comes back, the data is still read", 0x24,
         "00000000 B003F000 00000004 00000000 FFFFFFC3 00000000",
         [&](CProbeCommands& p) {
             return p.FlashRead({0, 0xB003F000, 4}, data);
         },
         -61},
    };
    for (const GoldenCase& c : cases)
        RunGolden(c);
}

TEST(ProbeReplyGolden, WriteAndSendRepliesGiveTheStatusOfTheirLastWord)
{
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const GoldenCase cases[] = {
        {"maintenance write: status at 32", 0x06,
         "00DDDD01 FFFFFFFF 00DDDDDD 00000100 00000002 00000002 00000002 00000001 FFFFFFEC",
         [&](CProbeCommands& p) {
             return p.MaintWrite({{0, 1, 0xFFFFFFFF}, 0, 0, 0, 0x100, 2, 2, 2, 1}, data);
         },
         -20},
        {"NWRITE_R: status at 32", 0x12,
         "00000000 00000034 00000002 00000000 00000000 00000010 00000003 DDDDDDDD 00000000",
         [&](CProbeCommands& p) {
             return p.DataWrite({{0, 0, 0x34}, 2, 0, 0, 0x10, 3}, data);
         },
         0},
        {"message send: only port, destination ID and total count echoed, status at 28", 0x16,
         "01DDDDDD DDDDDDDD 00001234 DDDDDDDD DDDDDDDD DDDDDDDD 00000004 FFFFFFCF",
         [&](CProbeCommands& p) {
             return p.MessageSend({1, 1, 1, 0x1234, 2, 3, 4, 4}, data);
         },
         -49},
        {"doorbell send: port, destination ID and information word echoed, status at 16", 0x18,
         "02DDDDDD 00000021 DDDDDDDD BEEFDDDD 00000000",
         [&](CProbeCommands& p) {
             return p.DoorbellSend({{2, 0, 0x21}, 1, 0xBEEF});
         },
         0},
        {"probe memory write: status in word 5", 0x20,
         "00000001 02D00084 00000002 00000002 DDDDDDDD FFFFFFC9",
         [&](CProbeCommands& p) {
             return p.MemoryWrite({1, 0x2D00084, 2, 2}, data);
         },
         -55},
        {"probe flash write: status in word 4", 0x26, "00000000 00001000 00000008 DDDDDDDD 00000000",
         [&](CProbeCommands& p) {
             return p.FlashWrite({0, 0x1000, 8}, data);
         },
         0},
    };
    for (const GoldenCase& c : cases)
        RunGolden(c);
}

void ExpectFields(const MessageGetReply& got, const MessageGetReply& want, const char* name)
{
    EXPECT_EQ(got.largeIds, want.largeIds) << name;
    EXPECT_EQ(got.overflow, want.overflow) << name;
    EXPECT_EQ(got.sourceId, want.sourceId) << name;
    EXPECT_EQ(got.priority, want.priority) << name;
    EXPECT_EQ(got.mailbox, want.mailbox) << name;
    EXPECT_EQ(got.size, want.size) << name;
    EXPECT_EQ(got.status, want.status) << name;
}

void ExpectFields(const DoorbellGetReply& got, const DoorbellGetReply& want, const char* name)
{
    EXPECT_EQ(got.largeIds, want.largeIds) << name;
    EXPECT_EQ(got.overflow, want.overflow) << name;
    EXPECT_EQ(got.info, want.info) << name;
    EXPECT_EQ(got.status, want.status) << name;
}

TEST(ProbeReplyGolden, MessageGetRepliesGiveEveryField)
{
    struct Case
    {
        const char* name;
        QueueRequest request;
        std::string reply;
        MessageGetReply fields;
        std::string data;
        int32_t expected;
    };
    const Case cases[] = {
        {"TT at 8, overflow at 9, source 12, priority 16, mailbox 20, size 24, status 28, then the bytes",
         {3, 1},
         "DDDDDDDD DDDDDDDD 0101DDDD 00001234 00000002 00000003 00000005 00000000 4142434445",
         {1, 1, 0x1234, 2, 3, 5, 0},
         "4142434445",
         0},
        {"small IDs, no overflow",
         {0, 1},
         "00000000 00000000 00000000 00000021 00000001 00000000 00000001 00000000 7A",
         {0, 0, 0x21, 1, 0, 1, 0},
         "7A",
         0},
        {"a flush: the header alone, whatever its size says",
         {0, 2},
         "00000000 00000000 00000000 00000000 00000000 00000000 00000040 FFFFFFF0",
         {0, 0, 0, 0, 0, 0x40, -16},
         "",
         -16},
    };
    for (const Case& c : cases)
    {
        MessageGetReply got;
        uint8_t buffer[16] = {};
        RunGolden({c.name, 0x1A, c.reply,
                   [&](CProbeCommands& p) { return p.MessageGet(c.request, got, buffer, sizeof buffer); },
                   c.expected});
        ExpectFields(got, c.fields, c.name);
        EXPECT_EQ(Span(buffer, c.data.size() / 2), Hex(c.data)) << c.name;
    }
}

TEST(ProbeReplyGolden, DoorbellGetRepliesGiveEveryField)
{
    struct Case
    {
        const char* name;
        std::string reply;
        DoorbellGetReply fields;
    };
    const Case cases[] = {
        {"TT at 8, overflow at 9, information word at 10, status at 12",
         "DDDDDDDD DDDDDDDD 0100BEEF 00000000",
         {1, 0, 0xBEEF, 0}},
        {"overflow and a failing status", "00000000 00000000 00011234 FFFFFFCD", {0, 1, 0x1234, -51}},
    };
    for (const Case& c : cases)
    {
        DoorbellGetReply got;
        RunGolden({c.name, 0x1C, c.reply,
                   [&](CProbeCommands& p) {
                       return p.DoorbellGet({1, 1}, got);
                   },
                   c.fields.status});
        ExpectFields(got, c.fields, c.name);
    }
}

TEST(ProbeReplyGolden, ErrorListGivesEveryRecordAndTheBlockStatus)
{
    std::string record1 = "00000105" + std::string("48656C6C6F00") + std::string(2 * 122, 'D');
    std::string record2 = "80000000" + std::string("4C696E6B00") + std::string(2 * 123, '0');
    std::vector<RioErrorRecord> records;
    RunGolden({"two records: count and status, then code and NUL-ended text of 128 bytes", 0x14,
               "00000002 00000000" + record1 + record2,
               [&](CProbeCommands& p) { return p.ErrorList(records); }, 0});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].code, 0x105u);
    EXPECT_EQ(records[0].text, "Hello");
    EXPECT_EQ(records[1].code, 0x80000000u);
    EXPECT_EQ(records[1].text, "Link");
    RunGolden({"no records, a failing status", 0x14, "00000000 FFFFFFCB",
               [&](CProbeCommands& p) { return p.ErrorList(records); }, -53});
    EXPECT_TRUE(records.empty());
}

// The simulated probe decodes requests with the codec's decoders: feed them bodies typed by hand.
TEST(ProbeReplyGolden, RequestDecodersReadHandWrittenBodies)
{
    MaintRequest m;
    ASSERT_TRUE(DecodeMaintRead(
        Hex("02DDDD01 00001234 05DDDD01 0A0B0C0D 00000060 00000003 00000002 00000008 00000002"), m));
    EXPECT_EQ(m.addr.localPort, 2);
    EXPECT_EQ(m.addr.largeIds, 1);
    EXPECT_EQ(m.addr.destId, 0x1234u);
    EXPECT_EQ(m.hopCount, 5);
    EXPECT_EQ(m.timed, 1);
    EXPECT_EQ(m.referenceTime, 0x0A0B0C0Du);
    EXPECT_EQ(m.offset, 0x60u);
    EXPECT_EQ(m.wordCount, 3u);
    EXPECT_EQ(m.accessSize, 2u);
    EXPECT_EQ(m.stride, 8u);
    EXPECT_EQ(m.priority, 2u);
    EXPECT_FALSE(
        DecodeMaintRead(Hex("02DDDD01 00001234 05DDDD01 0A0B0C0D 00000060 00000003 00000002 00000008"), m));

    ASSERT_TRUE(
        DecodeMaintWrite(Hex("01DDDD00 000000AB 02DDDDDD 00000100 00000002 00000004 00000004 00000001"), m));
    EXPECT_EQ(m.addr.localPort, 1);
    EXPECT_EQ(m.addr.largeIds, 0);
    EXPECT_EQ(m.addr.destId, 0xABu);
    EXPECT_EQ(m.hopCount, 2);
    EXPECT_EQ(m.timed, 0) << "a write has no timing";
    EXPECT_EQ(m.offset, 0x100u);
    EXPECT_EQ(m.wordCount, 2u);
    EXPECT_EQ(m.accessSize, 4u);
    EXPECT_EQ(m.stride, 4u);
    EXPECT_EQ(m.priority, 1u);

    DataRequest d;
    ASSERT_TRUE(
        DecodeDataRequest(Hex("01DDDD00 00000034 00000002 00000001 00000007 80000010 00000020 DDDDDDDD"), d));
    EXPECT_EQ(d.addr.localPort, 1);
    EXPECT_EQ(d.addr.largeIds, 0);
    EXPECT_EQ(d.addr.destId, 0x34u);
    EXPECT_EQ(d.transferType, 2u);
    EXPECT_EQ(d.priority, 1u);
    EXPECT_EQ(d.addressHigh, 7u);
    EXPECT_EQ(d.addressLow, 0x80000010u);
    EXPECT_EQ(d.byteCount, 0x20u);

    MessageSendRequest s;
    ASSERT_TRUE(DecodeMessageSend(Hex("03DDDD01 00000001 00001234 00000002 00000003 00000008 00000010"), s));
    EXPECT_EQ(s.localPort, 3);
    EXPECT_EQ(s.largeIds, 1);
    EXPECT_EQ(s.multiPacket, 1u);
    EXPECT_EQ(s.destId, 0x1234u);
    EXPECT_EQ(s.priority, 2u);
    EXPECT_EQ(s.mailbox, 3u);
    EXPECT_EQ(s.packetBytes, 8u);
    EXPECT_EQ(s.totalBytes, 0x10u);

    DoorbellSendRequest db;
    ASSERT_TRUE(DecodeDoorbellSend(Hex("00DDDD00 00000021 00000001 BEEFDDDD"), db));
    EXPECT_EQ(db.addr.destId, 0x21u);
    EXPECT_EQ(db.priority, 1u);
    EXPECT_EQ(db.info, 0xBEEF);

    QueueRequest q;
    ASSERT_TRUE(DecodeQueueRequest(Hex("00000003 00000002"), q));
    EXPECT_EQ(q.queue, 3u);
    EXPECT_EQ(q.mode, 2u);
    EXPECT_FALSE(DecodeQueueRequest(Hex("00000003 000000"), q));

    MemoryRequest mem;
    ASSERT_TRUE(DecodeMemoryRequest(Hex("00000001 02D00084 00000002 00000004 DDDDDDDD"), mem));
    EXPECT_EQ(mem.addressHigh, 1u);
    EXPECT_EQ(mem.addressLow, 0x2D00084u);
    EXPECT_EQ(mem.count, 2u);
    EXPECT_EQ(mem.elementSize, 4u);

    FlashRequest f;
    ASSERT_TRUE(DecodeFlashRequest(Hex("00000000 B003F000 00000201 DDDDDDDD"), f));
    EXPECT_EQ(f.addressLow, 0xB003F000u);
    EXPECT_EQ(f.byteCount, 0x201u);
    EXPECT_FALSE(DecodeFlashRequest(Hex("00000000 B003F000 00000201"), f));
}

// A reply header or record cut short by a peer is read up to its end and no further (ASan sees any
// byte read beyond the vector).
TEST(ProbeReplyGolden, ShortBodiesAreNeverReadPastTheirEnd)
{
    const MessageGetReply message = DecodeMessageGetReply(Hex("00000000 00000000 0101"));
    EXPECT_EQ(message.largeIds, 0);
    EXPECT_EQ(message.status, 0);
    const RioErrorRecord record = DecodeErrorRecord(Hex("00000105 414243"));
    EXPECT_EQ(record.code, 0x105u);
    EXPECT_EQ(record.text, "ABC");
    EXPECT_EQ(DecodeErrorRecord(Hex("000001")).code, 0u);
    const RioErrorListBlock block = DecodeErrorListBlock(Hex("00000003 FFFFFFF0"));
    EXPECT_EQ(block.count, 3u);
    EXPECT_EQ(block.status, -16);
}

// Each bit of the capability mask with the text shown for it and the first interface version past
// which it counts, typed from the protocol's table.
TEST(ProbeReplyGolden, CapabilityBitsKeepTheirTextsAndVersions)
{
    struct Typed
    {
        uint32_t bit;
        const char* text;
        uint32_t versionsAbove;
    };
    const Typed typed[] = {
        {0x1, "Memory Read", 0x2007090F},
        {0x2, "Memory Write", 0x2007090F},
        {0x4, "Local Traffic Generator", 0x2007090F},
        {0x8, "Remote Traffic Generator", 0x2007090F},
        {0x10, "Doorbell Transmission", 0x2007090F},
        {0x20, "Doorbell Reception", 0x2007090F},
        {0x40, "Message Transmission", 0x2007090F},
        {0x80, "Message Reception", 0x2007090F},
        {0x100, "Flash Read", 0x20071020},
        {0x200, "Flash Write", 0x20071020},
        {0x400, nullptr, 0x2007090F},
    };
    const auto& table = CServerCaps::Table();
    ASSERT_EQ(table.size(), std::size(typed));
    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_EQ(table[i].bit, typed[i].bit) << i;
        EXPECT_STREQ(table[i].text, typed[i].text) << i;
        EXPECT_EQ(table[i].versionsAbove, typed[i].versionsAbove) << i;
    }
}
