// libFuzzer target: the serial framer. The input is cut into pieces of sizes its own bytes choose and
// fed to the parser; every frame it hands on must be a whole frame, header and the body it announces.
#include "FrameHeader.h"
#include "RS232CommsMsg.h"
#include "RS232CommsParserListener.h"
#include "TwkMsgParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
class CCheckingListener : public CRS232CommsParserListener
{
public:
    void OnMessage(CRS232CommsMsg& message) override
    {
        const std::vector<uint8_t> frame = message.GetData();
        if (frame.size() < FrameHeader::kSize ||
            frame.size() != FrameHeader::kSize + FrameHeader::Decode(frame.data()).bodyLength)
            std::abort();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CCheckingListener listener;
    CTwkMsgParser parser;
    parser.SetListener(&listener);
    size_t at = 0;
    while (at < size)
    {
        const size_t piece = 1 + data[at] % 64; // the byte that sets a piece's size is part of the stream
        const size_t count = piece < size - at ? piece : size - at;
        parser.Parse(data + at, count);
        at += count;
    }
    if (parser.LeftoverLength() > FrameHeader::kSize + FrameHeader::kMaxBodyLength)
        std::abort();
    return 0;
}
