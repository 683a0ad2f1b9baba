#include "DataGenMessage.h"

#include "BodyReader.h"
#include "BodyWriter.h"

#include <algorithm>

namespace
{
// Field offsets of the request.
constexpr size_t kCommand = 0;
constexpr size_t kType = 4;
constexpr size_t kPriority = 8;
constexpr size_t kRepeat = 12;
constexpr size_t kLargeIds = 23;
constexpr size_t kDestId = 24;
constexpr size_t kSourceId = 26;
constexpr size_t kAddressHigh = 28;
constexpr size_t kAddressLow = 32;
constexpr size_t kBufferSize = 36;
constexpr size_t kControlLow = 44;
constexpr size_t kStepCount = 48;
constexpr size_t kSteps = 52;
constexpr size_t kStepBytes = 8;
// And of the reply, after the request's bytes.
constexpr size_t kStep = 216;
constexpr size_t kLagging = 220;
constexpr size_t kFinished = 224;
} // namespace

std::vector<uint8_t> DataGenRequest::Encode() const
{
    CBodyWriter w(kSize);
    w.Put(kCommand, command);
    w.Put(kType, transactionType);
    w.Put(kPriority, priority);
    w.Put(kRepeat, uint32_t{repeat ? 1u : 0u});
    w.Put(kLargeIds, uint8_t{largeIds ? uint8_t{1} : uint8_t{0}});
    w.Put(kDestId, destId);
    w.Put(kSourceId, sourceDestId);
    w.Put(kAddressHigh, addressHigh);
    w.Put(kAddressLow, addressLow);
    w.Put(kBufferSize, bufferSize);
    w.Put(kControlLow, controlAddress);
    const size_t n = std::min<size_t>(steps.size(), kMaxSteps);
    w.Put(kStepCount, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i)
    {
        w.Put(kSteps + i * kStepBytes, steps[i].seconds);
        w.Put(kSteps + i * kStepBytes + 4, steps[i].rate);
    }
    return w.Take();
}

bool DataGenRequest::Decode(std::span<const uint8_t> body, DataGenRequest& out)
{
    if (body.size() != kSize)
        return false;
    CBodyReader r(body);
    uint32_t repeat = 0, count = 0;
    uint8_t large = 0;
    r.Get(kCommand, out.command);
    r.Get(kType, out.transactionType);
    r.Get(kPriority, out.priority);
    r.Get(kRepeat, repeat);
    r.Get(kLargeIds, large);
    r.Get(kDestId, out.destId);
    r.Get(kSourceId, out.sourceDestId);
    r.Get(kAddressHigh, out.addressHigh);
    r.Get(kAddressLow, out.addressLow);
    r.Get(kBufferSize, out.bufferSize);
    r.Get(kControlLow, out.controlAddress);
    r.Get(kStepCount, count);
    out.repeat = repeat != 0;
    out.largeIds = large != 0;
    if (count > kMaxSteps)
        return false;
    out.steps.assign(count, {});
    for (uint32_t i = 0; i < count; ++i)
    {
        r.Get(kSteps + i * kStepBytes, out.steps[i].seconds);
        r.Get(kSteps + i * kStepBytes + 4, out.steps[i].rate);
    }
    return r.Ok();
}

std::vector<uint8_t> DataGenReply::Encode(std::span<const uint8_t> request) const
{
    std::vector<uint8_t> bytes(kSize, 0);
    std::copy_n(request.begin(), std::min<size_t>(request.size(), kStatusOffset), bytes.begin());
    StoreBe32(&bytes[kStatusOffset], static_cast<uint32_t>(status));
    StoreBe32(&bytes[kStep], step);
    StoreBe32(&bytes[kLagging], lagging ? 1u : 0u);
    StoreBe32(&bytes[kFinished], finished ? 1u : 0u);
    return bytes;
}

bool DataGenReply::Decode(std::span<const uint8_t> body, DataGenReply& out)
{
    if (body.size() != kSize)
        return false;
    CBodyReader r(body);
    uint32_t lagging = 0, finished = 0;
    r.Get(kStatusOffset, out.status);
    r.Get(kStep, out.step);
    r.Get(kLagging, lagging);
    r.Get(kFinished, finished);
    out.lagging = lagging != 0;
    out.finished = finished != 0;
    return r.Ok();
}
