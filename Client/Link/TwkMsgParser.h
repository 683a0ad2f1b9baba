#pragma once

#include "RS232CommsParser.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CTWKCommsMsg;

// Cuts a serial byte stream back into probe frames by their headers. There is no sync pattern: the
// first 8 bytes after the last complete frame are always a header. A header that announces a body
// above FrameHeader::kMaxBodyLength cannot be real, so the stream is dropped and the parser starts
// afresh instead of buffering without limit.
class CTwkMsgParser : public CRS232CommsParser
{
public:
    bool Parse(const uint8_t* bytes, size_t count) override;
    void Reset() override;

    // Bytes of an incomplete frame carried over to the next call.
    size_t LeftoverLength() const { return m_leftover.size(); }

private:
    struct Decoded
    {
        std::unique_ptr<CTWKCommsMsg> message;
        size_t used = 0;
        bool corrupt = false;
    };
    static Decoded Decode(const uint8_t* bytes, size_t available);

    std::vector<uint8_t> m_leftover;
};
