#pragma once

#include "ByteOrder.h"
#include "ProbeCodec.h"
#include "ProbeTransport.h"

#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

// Bytes from hex text; spaces are ignored.
inline std::vector<uint8_t> Hex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    std::string digits;
    for (char c : text)
        if (c != ' ')
            digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// A stream peer for the command layer: records every send, hands each complete request frame to the
// responder, and serves the bytes the responder queued. Replies put on the late list arrive only after
// the next request frame, like a reply that missed its time-out.
class CScriptedTransport : public CProbeTransport
{
public:
    using Responder =
        std::function<void(uint32_t type, std::span<const uint8_t> body, CScriptedTransport& peer)>;

    bool up = true;
    bool failSends = false;
    std::vector<std::vector<uint8_t>> sent;
    std::vector<uint32_t> reads; // the count asked by each Receive
    std::string closedBecause;   // the reason given when the layer closed the link
    Responder responder;

    void Queue(std::span<const uint8_t> bytes) { inbound.insert(inbound.end(), bytes.begin(), bytes.end()); }
    void QueueLate(std::span<const uint8_t> bytes) { late.insert(late.end(), bytes.begin(), bytes.end()); }
    void QueueFrame(uint32_t type, std::span<const uint8_t> body)
    {
        const auto header = EncodeProbeHeader(type, static_cast<uint32_t>(body.size()));
        Queue(header);
        Queue(body);
    }
    size_t Pending() const { return inbound.size(); }

    bool IsUp() override { return up; }
    bool Send(const uint8_t* bytes, uint32_t count) override
    {
        if (failSends)
            return false;
        sent.emplace_back(bytes, bytes + count);
        stream.insert(stream.end(), bytes, bytes + count);
        while (stream.size() >= PROBE_HEADER_BYTES &&
               stream.size() >= PROBE_HEADER_BYTES + LoadBe32(&stream[4]))
        {
            const uint32_t type = LoadBe32(stream.data());
            const std::vector<uint8_t> body(stream.begin() + PROBE_HEADER_BYTES,
                                            stream.begin() + PROBE_HEADER_BYTES + LoadBe32(&stream[4]));
            stream.erase(stream.begin(), stream.begin() + PROBE_HEADER_BYTES + body.size());
            Queue(late);
            late.clear();
            if (responder)
                responder(type, body, *this);
        }
        return true;
    }
    bool Receive(uint8_t* buffer, uint32_t& count, uint32_t) override
    {
        reads.push_back(count);
        const uint32_t got = std::min<uint32_t>(count, static_cast<uint32_t>(inbound.size()));
        std::copy_n(inbound.begin(), got, buffer);
        inbound.erase(inbound.begin(), inbound.begin() + got);
        const bool complete = got == count;
        count = got;
        return complete;
    }
    void CloseBadLink(const std::string& reason) override
    {
        closedBecause = reason;
        up = false;
    }
    uint32_t Discard() override
    {
        const auto n = static_cast<uint32_t>(inbound.size());
        inbound.clear();
        return n;
    }

private:
    std::vector<uint8_t> stream;
    std::deque<uint8_t> inbound;
    std::vector<uint8_t> late;
};
