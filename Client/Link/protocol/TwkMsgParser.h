#pragma once

#include "FrameHeader.h"
#include "RS232CommsParser.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CTWKCommsMsg;

// Cuts a serial byte stream back into probe frames by their headers. There is no sync pattern: the
// first 8 bytes after the last complete frame are always a header. A header that announces a body
// above the longest body (FrameHeader::kMaxBodyLength unless the owner knows a smaller bound) cannot
// be real, so the stream is dropped and the parser starts afresh instead of buffering without limit.
class CTwkMsgParser : public CRS232CommsParser
{
public:
    explicit CTwkMsgParser(uint32_t maxBodyLength = FrameHeader::kMaxBodyLength)
        : m_maxBodyLength(maxBodyLength)
    {
    }

    bool Parse(const uint8_t* bytes, size_t count) override;
    void Reset() override;

    // Bytes of an incomplete frame carried over to the next call.
    size_t LeftoverLength() const { return m_leftover.size(); }
    // How often a header announcing too long a body made the parser drop the stream.
    uint32_t DroppedStreams() const { return m_droppedStreams; }

private:
    struct Decoded
    {
        std::unique_ptr<CTWKCommsMsg> message;
        size_t used = 0;
        bool corrupt = false;
    };
    Decoded Decode(const uint8_t* bytes, size_t available) const;

    uint32_t m_maxBodyLength;
    uint32_t m_droppedStreams = 0;
    std::vector<uint8_t> m_leftover;
};
