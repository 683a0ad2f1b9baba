#include "ProbeCommands.h"
#include "ScriptedTransport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Call = std::function<int32_t(CProbeCommands&)>;

// Data bytes that a correct reply to this request carries after its fixed header.
uint32_t ReplyDataBytes(const ProbeOpLayout& layout, std::span<const uint8_t> body)
{
    MaintRequest m;
    DataRequest d;
    MemoryRequest mem;
    FlashRequest f;
    switch (layout.op)
    {
    case ProbeOp::MaintRead:
        return DecodeMaintRead(body, m) ? m.wordCount * m.accessSize : 0;
    case ProbeOp::Nread:
        return DecodeDataRequest(body, d) ? d.byteCount : 0;
    case ProbeOp::MemoryRead:
        return DecodeMemoryRequest(body, mem) ? mem.count * mem.elementSize : 0;
    case ProbeOp::FlashRead:
        return DecodeFlashRequest(body, f) ? f.byteCount : 0;
    default:
        return 0;
    }
}

// The fixed reply header a correct server sends, echoes and status in place, and its data.
std::vector<uint8_t> EchoReply(uint32_t type, std::span<const uint8_t> body, uint8_t dataSeed = 0xA0)
{
    const ProbeOpLayout& layout = *FindProbeLayout(type);
    std::vector<uint8_t> reply = BuildEchoReply(layout, body, 0);
    for (uint32_t i = 0; i < ReplyDataBytes(layout, body); ++i)
        reply.push_back(static_cast<uint8_t>(dataSeed + i));
    return reply;
}

void Answer(uint32_t type, std::span<const uint8_t> body, CScriptedTransport& peer)
{
    peer.QueueFrame(type + 1, EchoReply(type, body));
}

MaintRequest HostRead(uint32_t offset, uint32_t words = 1)
{
    MaintRequest r;
    r.addr.destId = 0xFFFFFFFF;
    r.offset = offset;
    r.wordCount = words;
    return r;
}

struct OpCase
{
    const char* name;
    ProbeOp op;
    Call call;
};

std::vector<OpCase> EchoedOperations()
{
    static uint8_t buffer[64];
    static uint32_t a, b;
    DataRequest data{{0, 1, 0x1234}, 1, 1, 0x1, 0x80000000, 8};
    return {
        {"MaintRead", ProbeOp::MaintRead,
         [](CProbeCommands& p) {
             return p.MaintRead({{0, 0, 0x12}, 3, 0, 0, 0x60, 2, 4, 4, 0}, buffer, a, b);
         }},
        {"MaintWrite", ProbeOp::MaintWrite,
         [](CProbeCommands& p) {
             return p.MaintWrite({{0, 0, 0x12}, 3, 0, 0, 0x60, 2, 4, 4, 0}, buffer);
         }},
        {"Nread", ProbeOp::Nread, [data](CProbeCommands& p) { return p.DataRead(data, buffer); }},
        {"Write", ProbeOp::Write, [data](CProbeCommands& p) { return p.DataWrite(data, buffer); }},
        {"MessageSend", ProbeOp::MessageSend,
         [](CProbeCommands& p) {
             return p.MessageSend({0, 0, 0, 0x21, 1, 2, 8, 8}, buffer);
         }},
        {"DoorbellSend", ProbeOp::DoorbellSend,
         [](CProbeCommands& p) {
             return p.DoorbellSend({{0, 0, 0x21}, 1, 0xBEEF});
         }},
        {"MemoryRead", ProbeOp::MemoryRead,
         [](CProbeCommands& p) {
             return p.MemoryRead({0, 0x2D00084, 2, 4}, buffer);
         }},
        {"MemoryWrite", ProbeOp::MemoryWrite,
         [](CProbeCommands& p) {
             return p.MemoryWrite({0, 0x2D00084, 2, 4}, buffer);
         }},
        {"FlashRead", ProbeOp::FlashRead,
         [](CProbeCommands& p) {
             return p.FlashRead({0, 0xB003F000, 16}, buffer);
         }},
        {"FlashWrite", ProbeOp::FlashWrite,
         [](CProbeCommands& p) {
             return p.FlashWrite({0, 0xB003F000, 16}, buffer);
         }},
    };
}
} // namespace

TEST(ProbeCommands, RequestsGoOutByteForByteInTheirPieces)
{
    uint8_t words[8] = {0x12, 0x34, 0x56, 0x78};
    uint32_t a = 0, b = 0;
    MessageGetReply message;
    DoorbellGetReply doorbell;
    std::vector<RioErrorRecord> errors;
    struct Case
    {
        const char* name;
        Call call;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"maintenance read",
         [&](CProbeCommands& p) {
             return p.MaintRead({{0, 0, 0x12}, 3, 1, 0x01020304, 0x60, 2, 4, 4, 2}, words, a, b);
         },
         {"00000003 00000024",
          "00000000 00000012 03000001 01020304 00000060 00000002 00000004 00000004 00000002"}},
        {"maintenance write: header and fixed part together, then the data",
         [&](CProbeCommands& p) {
             return p.MaintWrite({{0, 1, 0xFFFFFFFF}, 0, 0, 0, 0x100, 2, 2, 2, 1}, words);
         },
         {"00000005 00000024 00000001 FFFFFFFF 00000000 00000100 00000002 00000002 00000002 00000001",
          "12345678"}},
        {"NREAD",
         [&](CProbeCommands& p) {
             return p.DataRead({{0, 1, 0x1234}, 0, 1, 1, 0x80000000, 8}, words);
         },
         {"0000000F 00000020", "00000001 00001234 00000000 00000001 00000001 80000000 00000008 00000000"}},
        {"NWRITE_R",
         [&](CProbeCommands& p) {
             return p.DataWrite({{0, 0, 0x34}, 2, 0, 0, 0x10, 3}, words);
         },
         {"00000011 00000023", "00000000 00000034 00000002 00000000 00000000 00000010 00000003 00000000",
          "123456"}},
        {"error list", [&](CProbeCommands& p) { return p.ErrorList(errors); }, {"00000013 00000000"}},
        {"message send",
         [&](CProbeCommands& p) {
             return p.MessageSend({0, 1, 1, 0x1234, 2, 3, 4, 4}, words);
         },
         {"00000015 00000020", "00000001 00000001 00001234 00000002 00000003 00000004 00000004", "12345678"}},
        {"doorbell send",
         [&](CProbeCommands& p) {
             return p.DoorbellSend({{0, 0, 0x21}, 1, 0xBEEF});
         },
         {"00000017 00000010", "00000000 00000021 00000001 BEEF0000"}},
        {"message get",
         [&](CProbeCommands& p) {
             return p.MessageGet({3, 2}, message, words, sizeof words);
         },
         {"00000019 00000008", "00000003 00000002"}},
        {"doorbell get",
         [&](CProbeCommands& p) {
             return p.DoorbellGet({1, 1}, doorbell);
         },
         {"0000001B 00000008", "00000001 00000001"}},
        {"memory read",
         [&](CProbeCommands& p) {
             return p.MemoryRead({1, 0x2D00084, 2, 2}, words);
         },
         {"0000001D 00000014", "00000001 02D00084 00000002 00000002 00000000"}},
        {"memory write",
         [&](CProbeCommands& p) {
             return p.MemoryWrite({1, 0x2D00084, 2, 2}, words);
         },
         {"0000001F 00000018", "00000001 02D00084 00000002 00000002 00000000", "12345678"}},
        {"flash read",
         [&](CProbeCommands& p) {
             return p.FlashRead({0, 0xB003F000, 4}, words);
         },
         {"00000023 00000010", "00000000 B003F000 00000004 00000000"}},
    };
    for (const Case& c : cases)
    {
        CScriptedTransport peer;
        CProbeCommands protocol(&peer);
        c.call(protocol);
        ASSERT_EQ(peer.sent.size(), c.pieces.size()) << c.name;
        for (size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(peer.sent[i], Hex(c.pieces[i])) << c.name << " piece " << i;
    }
}

TEST(ProbeCommands, FlashWriteSendsItsDataInPiecesOfAtMost512Bytes)
{
    CScriptedTransport peer;
    peer.responder = Answer;
    CProbeCommands protocol(&peer);
    std::vector<uint8_t> data(0x201, 0x5A);
    EXPECT_EQ(protocol.FlashWrite({0, 0x1000, 0x201}, data.data()), 0);
    ASSERT_EQ(peer.sent.size(), 4u);
    EXPECT_EQ(peer.sent[0], Hex("00000025 00000211"));
    EXPECT_EQ(peer.sent[2].size(), 0x200u);
    EXPECT_EQ(peer.sent[3].size(), 1u);
}

TEST(ProbeCommands, DestinationIdsAreMaskedToTheirSizeExceptTheHost)
{
    EXPECT_EQ(MaskDestId(0x12345678, false), 0x78u);
    EXPECT_EQ(MaskDestId(0x12345678, true), 0x5678u);
    EXPECT_EQ(MaskDestId(0xFFFFFFFF, false), 0xFFFFFFFFu);
    EXPECT_EQ(MaskDestId(0xFFFFFFFF, true), 0xFFFFFFFFu);
}

// Every echoed field of every reply that carries echoes: a differing field gives its code, and the
// rest of the reply is dropped so that the next exchange still works.
TEST(ProbeCommands, EchoMismatchesGiveTheirCodeAndKeepTheLinkInStep)
{
    for (const OpCase& c : EchoedOperations())
    {
        const ProbeOpLayout& layout = GetProbeLayout(c.op);
        for (const ProbeEchoField& field : layout.echo)
        {
            if (field.size == 0)
                break;
            CScriptedTransport peer;
            bool spoil = true;
            peer.responder = [&](uint32_t type, std::span<const uint8_t> body, CScriptedTransport& p)
            {
                std::vector<uint8_t> reply = EchoReply(type, body);
                if (spoil)
                    reply[field.offset + field.size - 1] ^= 0x01;
                spoil = false;
                p.QueueFrame(type + 1, reply);
            };
            CProbeCommands protocol(&peer);
            EXPECT_EQ(c.call(protocol), field.code) << c.name << " field at " << int(field.offset);
            EXPECT_EQ(peer.Pending(), 0u) << c.name;
            EXPECT_EQ(c.call(protocol), 0) << c.name << " after field at " << int(field.offset);
        }
    }
}

// A reply of another type is dropped and the link stays in step; a reply of the right type whose
// length its layout does not allow is refused and the link closed, saying why.
TEST(ProbeCommands, WrongTypeIsDroppedAndWrongLengthClosesTheLink)
{
    struct Case
    {
        const char* name;
        int32_t typeDelta;
        int32_t extraBytes;
        const char* closedBecause;
    };
    const Case cases[] = {
        {"type of the request itself", -1, 0, ""},
        {"type + 2", 1, 0, ""},
        {"four bytes too long", 0, 4,
         "Tarnwick Server sent a reply whose length does not match its layout (type 4h, 56 bytes where 52 "
         "were expected).\nThe connection to the server has been closed."},
        {"four bytes short", 0, -4,
         "Tarnwick Server sent a reply whose length does not match its layout (type 4h, 48 bytes where 52 "
         "were expected).\nThe connection to the server has been closed."},
    };
    for (const Case& c : cases)
    {
        CScriptedTransport peer;
        bool spoil = true;
        peer.responder = [&](uint32_t type, std::span<const uint8_t> body, CScriptedTransport& p)
        {
            std::vector<uint8_t> reply = EchoReply(type, body);
            if (spoil)
            {
                reply.resize(reply.size() + c.extraBytes);
                type += c.typeDelta;
            }
            spoil = false;
            p.QueueFrame(type + 1, reply);
        };
        CProbeCommands protocol(&peer);
        uint32_t word = 0, a, b;
        EXPECT_EQ(protocol.MaintRead(HostRead(0x10), reinterpret_cast<uint8_t*>(&word), a, b), -15) << c.name;
        EXPECT_EQ(peer.closedBecause, c.closedBecause) << c.name;
        const bool closed = *c.closedBecause != 0;
        EXPECT_EQ(protocol.MaintRead(HostRead(0x10), reinterpret_cast<uint8_t*>(&word), a, b),
                  closed ? -11 : 0)
            << c.name;
        if (!closed)
        {
            EXPECT_EQ(word, 0xA3A2A1A0u) << c.name; // wire order kept; the target-access object converts
        }
    }
}

TEST(ProbeCommands, MaintenanceReadOfNoWordsExpectsTheBareHeader)
{
    CScriptedTransport peer;
    peer.responder = Answer;
    CProbeCommands protocol(&peer);
    uint32_t a = 1, b = 1;
    EXPECT_EQ(protocol.MaintRead(HostRead(0x10, 0), nullptr, a, b), 0);
    EXPECT_EQ(peer.reads, (std::vector<uint32_t>{8, 48}));
}

TEST(ProbeCommands, ReplyStatusIsReturnedAfterTheWholeReplyIsRead)
{
    struct Case
    {
        const char* name;
        bool withData;
    };
    for (const Case c :
         {Case{"NREAD failure without data", false}, Case{"NREAD failure with its data", true}})
    {
        CScriptedTransport peer;
        bool fail = true;
        peer.responder = [&](uint32_t type, std::span<const uint8_t> body, CScriptedTransport& p)
        {
            std::vector<uint8_t> reply = EchoReply(type, body);
            if (fail)
            {
                StoreBe32(reply.data() + 32, static_cast<uint32_t>(-45));
                if (!c.withData)
                    reply.resize(36);
            }
            fail = false;
            p.QueueFrame(type + 1, reply);
        };
        CProbeCommands protocol(&peer);
        uint8_t data[8];
        EXPECT_EQ(protocol.DataRead({{0, 0, 1}, 0, 0, 0, 0, 8}, data), -45) << c.name;
        EXPECT_EQ(peer.Pending(), 0u);
        EXPECT_EQ(protocol.DataRead({{0, 0, 1}, 0, 0, 0, 0, 8}, data), 0) << c.name;
        EXPECT_EQ(data[7], 0xA7);
    }
}

TEST(ProbeCommands, LinkDownAndFailedSendsGiveTheirCodes)
{
    CScriptedTransport peer;
    CProbeCommands protocol(&peer);
    for (const OpCase& c : EchoedOperations())
    {
        peer.up = false;
        EXPECT_EQ(c.call(protocol), -11) << c.name;
        peer.up = true;
        peer.failSends = true;
        EXPECT_EQ(c.call(protocol), GetProbeLayout(c.op).sendCode) << c.name;
        peer.failSends = false;
        EXPECT_EQ(c.call(protocol), GetProbeLayout(c.op).receiveCode) << c.name << " (no reply)";
    }
    CProbeCommands unbound;
    std::vector<RioErrorRecord> records;
    EXPECT_EQ(unbound.ErrorList(records), -11);
}

// A reply that missed its time-out arrives while the next request waits: it must not be taken as
// the answer to a read of another register, also when each read runs on a command object of its own.
TEST(ProbeCommands, LateReplyIsNeverTakenAsTheAnswerToTheNextRead)
{
    for (const bool objectPerCall : {false, true})
    {
        CScriptedTransport peer;
        int request = 0;
        peer.responder = [&](uint32_t type, std::span<const uint8_t> body, CScriptedTransport& p)
        {
            const auto header = EncodeProbeHeader(type + 1, 52);
            const std::vector<uint8_t> reply = EchoReply(type, body, request == 0 ? 0x10 : 0x20);
            if (request++ == 0)
            {
                p.QueueLate(header);
                p.QueueLate(reply);
            }
            else
            {
                p.Queue(header);
                p.Queue(reply);
            }
        };
        CProbeCommands shared(&peer);
        const auto read = [&](uint32_t offset, uint8_t* word)
        {
            uint32_t a, b;
            CProbeCommands own(&peer);
            return (objectPerCall ? own : shared).MaintRead(HostRead(offset), word, a, b);
        };
        uint8_t word[4] = {};
        EXPECT_EQ(read(0x60, word), -17) << objectPerCall;
        EXPECT_EQ(read(0x68, word), 0) << objectPerCall;
        EXPECT_EQ(word[0], 0x20) << objectPerCall;
        EXPECT_EQ(peer.Pending(), 0u) << objectPerCall;
        EXPECT_EQ(read(0x6C, word), 0) << objectPerCall;
        EXPECT_EQ(word[0], 0x20) << objectPerCall;
    }
}

// A reply nobody is known to wait for (its exchange was given up elsewhere) is refused, and the
// reply to the refused read, which follows it, is dropped before the next request: the next read of
// the same register returns the fresh value, not the one meant for the refused read.
TEST(ProbeCommands, AStrayReplyLeavesNoStaleAnswerBehind)
{
    CScriptedTransport peer;
    uint8_t seed = 0x10;
    peer.responder = [&](uint32_t type, std::span<const uint8_t> body, CScriptedTransport& p)
    { p.QueueFrame(type + 1, EchoReply(type, body, seed += 0x10)); };
    std::vector<uint8_t> stray = Hex("00000004 00000034");
    const std::vector<uint8_t> strayBody = EchoReply(3, EncodeMaintRead(HostRead(0x60)), 0x01);
    stray.insert(stray.end(), strayBody.begin(), strayBody.end());
    peer.Queue(stray);
    CProbeCommands protocol(&peer);
    uint8_t word[4] = {};
    uint32_t a, b;
    EXPECT_EQ(protocol.MaintRead(HostRead(0x68), word, a, b), -18);
    EXPECT_EQ(protocol.MaintRead(HostRead(0x68), word, a, b), 0);
    EXPECT_EQ(word[0], 0x30);
    EXPECT_EQ(peer.Pending(), 0u);
}

// Two reads time out; the first late reply comes before the next request and is dropped, the second
// while that request waits. A read of the same register cannot tell the second late reply from its
// own, but the link must not stay one reply behind: the read after it gets its own answer.
TEST(ProbeCommands, DroppingOneLateReplyStillAwaitsTheOthers)
{
    CScriptedTransport peer;
    std::vector<std::vector<uint8_t>> held;
    bool release = false;
    uint8_t seed = 0;
    peer.responder = [&](uint32_t type, std::span<const uint8_t> body, CScriptedTransport& p)
    {
        std::vector<uint8_t> frame = Hex("00000004 00000034");
        const std::vector<uint8_t> reply = EchoReply(type, body, seed += 0x10);
        frame.insert(frame.end(), reply.begin(), reply.end());
        if (!release)
            return held.push_back(frame);
        for (const std::vector<uint8_t>& late : held)
            p.Queue(late);
        held.clear();
        p.Queue(frame);
    };
    CProbeCommands protocol(&peer);
    uint8_t word[4] = {};
    uint32_t a, b;
    EXPECT_EQ(protocol.MaintRead(HostRead(0x60), word, a, b), -17);
    EXPECT_EQ(protocol.MaintRead(HostRead(0x64), word, a, b), -17);
    peer.Queue(held.front());
    held.erase(held.begin());
    release = true;
    EXPECT_EQ(protocol.MaintRead(HostRead(0x64), word, a, b), 0);
    EXPECT_EQ(protocol.MaintRead(HostRead(0x64), word, a, b), 0);
    EXPECT_EQ(word[0], 0x40); // the fourth request's own reply
    EXPECT_EQ(peer.Pending(), 0u);
}

TEST(ProbeCommands, MessageLargerThanTheBufferIsRefusedAndDropped)
{
    CScriptedTransport peer;
    uint32_t size = 0x300;
    peer.responder = [&](uint32_t type, std::span<const uint8_t>, CScriptedTransport& p)
    {
        std::vector<uint8_t> reply = EncodeMessageGetReply({0, 0, 0x12, 1, 2, size, 0});
        reply.resize(reply.size() + size, 0x77);
        p.QueueFrame(type + 1, reply);
    };
    CProbeCommands protocol(&peer);
    std::vector<uint8_t> buffer(0x2FF);
    MessageGetReply info;
    EXPECT_EQ(protocol.MessageGet({0, 1}, info, buffer.data(), static_cast<uint32_t>(buffer.size())), -21);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(peer.Pending(), 0u);
    size = 0x201;
    peer.reads.clear();
    EXPECT_EQ(protocol.MessageGet({0, 1}, info, buffer.data(), static_cast<uint32_t>(buffer.size())), 0);
    EXPECT_EQ(info.sourceId, 0x12u);
    EXPECT_EQ(buffer[0x200], 0x77);
    EXPECT_EQ(peer.reads, (std::vector<uint32_t>{8, 32, 0x200, 1}));
}

TEST(ProbeCommands, ErrorListCountIsBoundedByTheBodyAndEachTextBy128Bytes)
{
    CScriptedTransport peer;
    uint32_t claimed = 2;
    peer.responder = [&](uint32_t type, std::span<const uint8_t>, CScriptedTransport& p)
    {
        std::vector<uint8_t> reply = Hex("00000000 FFFFFFF0");
        StoreBe32(reply.data(), claimed);
        std::vector<uint8_t> record = EncodeErrorRecord({0x21, ""});
        std::fill(record.begin() + 4, record.end(), 'x'); // no terminating NUL
        reply.insert(reply.end(), record.begin(), record.end());
        reply.insert(reply.end(), record.begin(), record.end());
        p.QueueFrame(type + 1, reply);
    };
    CProbeCommands protocol(&peer);
    std::vector<RioErrorRecord> records;
    EXPECT_EQ(protocol.ErrorList(records), -16);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].code, 0x21u);
    EXPECT_EQ(records[1].text, std::string(128, 'x'));
    // A count the body does not hold exactly (more records, or fewer) closes the link.
    for (const uint32_t wrong : {3u, 1u})
    {
        claimed = wrong;
        peer.up = true;
        peer.closedBecause.clear();
        EXPECT_EQ(protocol.ErrorList(records), -15) << wrong;
        EXPECT_FALSE(peer.closedBecause.empty()) << wrong;
        peer.Discard();
    }
}
