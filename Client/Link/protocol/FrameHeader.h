#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The 8-byte header of every probe frame: message type and body length (header not counted), both
// big-endian. Client and simulated probe share this codec.
struct FrameHeader
{
    static constexpr size_t kSize = 8;
    // No real frame comes near this; a larger announced body means the stream is corrupt.
    static constexpr uint32_t kMaxBodyLength = 16u * 1024u * 1024u;

    uint32_t type = 0;
    uint32_t bodyLength = 0;

    static FrameHeader Decode(const uint8_t* bytes);
    std::array<uint8_t, kSize> Encode() const;
};

// A whole frame: header followed by body.
std::vector<uint8_t> MakeFrame(uint32_t type, const std::vector<uint8_t>& body);
