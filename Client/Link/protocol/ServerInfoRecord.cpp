#include "ServerInfoRecord.h"

#include "WireFields.h"

#include <algorithm>

namespace
{
// Every field is big-endian, the driver versions too: the server is a big-endian machine that
// writes its words as they are, so taking them unconverted would show version 2 as 33554432.
struct ServerInfoBody
{
    using Message = ServerInfoRecord;
    static constexpr size_t kSize = ServerInfoRecord::kSize;
    template <class M, class F>
    static constexpr void Fields(M& r, F&& field)
    {
        field(0, r.interfaceVersion);
        field(4, r.deviceId);
        field(6, r.vendorId);
        field(8, r.smallDestId);
        field(10, r.largeDestId);
        field(12, r.largeDestIdPresent);
        field(20, r.numLocalPorts);
        field(24, r.serverMajor);
        field(25, r.serverMinor);
        field(28, r.driverMajor);
        field(32, r.driverMinor);
        field(36, r.osType);
        field(38, r.processorType);
    }
};
static_assert(FieldsFitBody<ServerInfoBody>());
} // namespace

ServerInfoRecord ServerInfoRecord::Decode(const uint8_t* bytes)
{
    ServerInfoRecord r;
    DecodeBody<ServerInfoBody>({bytes, kSize}, r);
    return r;
}

std::array<uint8_t, ServerInfoRecord::kSize> ServerInfoRecord::Encode() const
{
    const std::vector<uint8_t> body = EncodeBody<ServerInfoBody>(*this);
    std::array<uint8_t, kSize> bytes{};
    std::copy(body.begin(), body.end(), bytes.begin());
    return bytes;
}
