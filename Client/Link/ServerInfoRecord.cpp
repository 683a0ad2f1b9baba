#include "ServerInfoRecord.h"

#include "ByteOrder.h"

// Every field is big-endian, the driver versions too: the server is a big-endian machine that
// writes its words as they are, so taking them unconverted would show version 2 as 33554432.
ServerInfoRecord ServerInfoRecord::Decode(const uint8_t* bytes)
{
    ServerInfoRecord r;
    r.interfaceVersion = LoadBe32(bytes + 0);
    r.deviceId = LoadBe16(bytes + 4);
    r.vendorId = LoadBe16(bytes + 6);
    r.smallDestId = LoadBe16(bytes + 8);
    r.largeDestId = LoadBe16(bytes + 10);
    r.largeDestIdPresent = LoadBe32(bytes + 12);
    r.numLocalPorts = LoadBe32(bytes + 20);
    r.serverMajor = bytes[24];
    r.serverMinor = bytes[25];
    r.driverMajor = LoadBe32(bytes + 28);
    r.driverMinor = LoadBe32(bytes + 32);
    r.osType = LoadBe16(bytes + 36);
    r.processorType = LoadBe16(bytes + 38);
    return r;
}

std::array<uint8_t, ServerInfoRecord::kSize> ServerInfoRecord::Encode() const
{
    std::array<uint8_t, kSize> bytes{};
    StoreBe32(bytes.data() + 0, interfaceVersion);
    StoreBe16(bytes.data() + 4, deviceId);
    StoreBe16(bytes.data() + 6, vendorId);
    StoreBe16(bytes.data() + 8, smallDestId);
    StoreBe16(bytes.data() + 10, largeDestId);
    StoreBe32(bytes.data() + 12, largeDestIdPresent);
    StoreBe32(bytes.data() + 20, numLocalPorts);
    bytes[24] = serverMajor;
    bytes[25] = serverMinor;
    StoreBe32(bytes.data() + 28, driverMajor);
    StoreBe32(bytes.data() + 32, driverMinor);
    StoreBe16(bytes.data() + 36, osType);
    StoreBe16(bytes.data() + 38, processorType);
    return bytes;
}
