#include "FrameHeader.h"
#include "RS232CommsParserListener.h"
#include "TWKCommsMsg.h"
#include "TwkMsgParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

class CRecordingListener : public CRS232CommsParserListener
{
public:
    void OnMessage(CRS232CommsMsg& message) override { frames.push_back(message.GetData()); }
    std::vector<Bytes> frames;
};

Bytes Frame(uint32_t type, size_t bodyLength)
{
    Bytes body(bodyLength);
    for (size_t i = 0; i < bodyLength; ++i)
        body[i] = static_cast<uint8_t>(type + i);
    return MakeFrame(type, body);
}

Bytes Header(uint32_t type, uint32_t bodyLength)
{
    const auto header = FrameHeader{type, bodyLength}.Encode();
    return Bytes(header.begin(), header.end());
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Slice(const Bytes& bytes, size_t from, size_t to)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

struct Case
{
    std::string name;
    std::vector<Bytes> chunks; // fed one Parse call each
    std::vector<Bytes> frames; // expected, in order
    size_t leftover;
};

std::vector<Case> Cases()
{
    const Bytes empty = Frame(9, 0);
    const Bytes a = Frame(10, 136), b = Frame(4, 52), c = Frame(0x22, 128);
    const Bytes huge = Header(3, 0xFFFFFFF0);
    const Bytes atCap = Header(3, FrameHeader::kMaxBodyLength);
    const Bytes overCap = Header(3, FrameHeader::kMaxBodyLength + 1);
    return {
        {"seven bytes then the eighth", {Slice(empty, 0, 7), Slice(empty, 7, 8)}, {empty}, 0},
        {"empty body is a whole frame", {empty}, {empty}, 0},
        {"two frames and half a third", {Join({a, b, Slice(c, 0, 70)})}, {a, b}, 70},
        {"a frame cut inside its header and its body",
         {Slice(a, 0, 3), Slice(a, 3, 100), Slice(a, 100, 144)},
         {a},
         0},
        {"the rest of one frame joined to the next",
         {Slice(a, 0, 20), Join({Slice(a, 20, 144), b})},
         {a, b},
         0},
        {"a body at the cap is waited for", {atCap}, {}, 8},
        {"a body above the cap drops the stream", {Join({a, overCap, b})}, {a}, 0},
        {"0xFFFFFFF0 bytes announced: dropped, next frame read afresh",
         {Join({huge, Slice(b, 0, 10)}), b},
         {b},
         0},
    };
}

TEST(TwkMsgParser, CutsTheStreamIntoFrames)
{
    for (const Case& c : Cases())
    {
        CTwkMsgParser parser;
        CRecordingListener listener;
        parser.SetListener(&listener);
        for (const Bytes& chunk : c.chunks)
            EXPECT_FALSE(parser.Parse(chunk.data(), chunk.size())) << c.name;
        EXPECT_EQ(listener.frames, c.frames) << c.name;
        EXPECT_EQ(parser.LeftoverLength(), c.leftover) << c.name;
    }
}

TEST(TwkMsgParser, ResetTakesTheNextBytesAsANewHeader)
{
    CTwkMsgParser parser;
    CRecordingListener listener;
    parser.SetListener(&listener);
    const Bytes a = Frame(10, 136), b = Frame(6, 36);
    parser.Parse(a.data(), 50);
    parser.Reset();
    EXPECT_EQ(parser.LeftoverLength(), 0u);
    parser.Parse(b.data(), b.size());
    EXPECT_EQ(listener.frames, std::vector<Bytes>{b});
}

TEST(TWKCommsMsg, GetDataAndCloneStartFromTheFirstByte)
{
    const Bytes frame = Frame(4, 64);
    CTWKCommsMsg message(frame.data(), frame.size());
    uint8_t piece[8];
    ASSERT_EQ(message.Read(piece, sizeof piece), 8u);
    ASSERT_EQ(message.GetReadPosition(), 8u);

    const std::unique_ptr<CRS232CommsMsg> clone = message.Clone();
    EXPECT_EQ(message.GetData(), frame);
    EXPECT_EQ(message.GetReadPosition(), 0u);
    EXPECT_EQ(message.GetLength(), 72);
    EXPECT_EQ(static_cast<CTWKCommsMsg&>(*clone).GetReadPosition(), 0u);
    EXPECT_EQ(clone->GetData(), frame);
}
} // namespace
