#include "SimFaults.h"

#include "ByteOrder.h"
#include "ProbeCodec.h"

namespace
{
constexpr uint32_t EXTRA_BYTES = 4;

uint32_t BodyLength(const SimReply& reply)
{
    return LoadBe32(&reply.pieces[0][4]);
}

void SetBodyLength(SimReply& reply, uint32_t length)
{
    StoreBe32(&reply.pieces[0][4], length);
}

void SetStatus(const ProbeOpLayout& layout, int32_t status, SimReply& reply)
{
    std::vector<uint8_t>& fixed = reply.pieces[1];
    if (layout.statusOffset + 4 > fixed.size())
        return;
    StoreBe32(&fixed[layout.statusOffset], static_cast<uint32_t>(status));
    // A failed NREAD comes back without its data.
    if (layout.op == ProbeOp::Nread)
    {
        reply.pieces.resize(2);
        SetBodyLength(reply, static_cast<uint32_t>(fixed.size()));
    }
}

void Truncate(SimReply& reply)
{
    uint32_t missing = EXTRA_BYTES;
    while (missing > 0 && reply.pieces.size() > 1)
    {
        std::vector<uint8_t>& last = reply.pieces.back();
        const uint32_t cut = std::min<uint32_t>(missing, static_cast<uint32_t>(last.size()));
        last.resize(last.size() - cut);
        missing -= cut;
        if (last.empty())
            reply.pieces.pop_back();
    }
}
} // namespace

void CSimFaults::Set(uint32_t requestType, const SimFault& fault)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_faults[requestType] = fault;
}

void CSimFaults::Clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_faults.clear();
}

bool CSimFaults::Take(uint32_t requestType, SimFault& fault)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto found = m_faults.find(requestType);
    if (found == m_faults.end())
        return false;
    fault = found->second;
    if (fault.once)
        m_faults.erase(found);
    return true;
}

void ApplySimFault(const SimFault& fault, uint32_t requestType, SimReply& reply)
{
    reply.delayMs = fault.lateMs;
    if (fault.drop)
    {
        reply.pieces.clear();
        reply.closeLink = true;
        return;
    }
    const ProbeOpLayout* layout = FindProbeLayout(requestType);
    if (reply.pieces.size() < 2 || layout == nullptr)
        return;
    if (fault.status != 0)
        SetStatus(*layout, fault.status, reply);
    const ProbeEchoField& echo = layout->echo[0];
    if (fault.wrongEcho && echo.size > 0 && echo.offset + echo.size <= reply.pieces[1].size())
        reply.pieces[1][echo.offset + echo.size - 1] ^= 0x01;
    if (fault.wrongType)
        StoreBe32(reply.pieces[0].data(), requestType);
    if (fault.wrongLength)
    {
        reply.pieces.emplace_back(EXTRA_BYTES, 0);
        SetBodyLength(reply, BodyLength(reply) + EXTRA_BYTES);
    }
    if (fault.truncated)
        Truncate(reply);
}
