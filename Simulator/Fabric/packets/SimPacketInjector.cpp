/*
 * Walks a packet image through the fabric by mutual recursion: Send crosses a link, Forward picks
 * a switch's output port and calls Send again, and Perform runs the request where it ends and
 * builds the answer. The image carries the state, such as the hop count, and is parsed anew at
 * each step. An answer leaves through Send by the port the request came in on, with the depth
 * still counting, so one bound covers the round trip.
 */
#include "SimPacketInjector.h"

#include "SimFabric.h"
#include "SimRioImage.h"

namespace
{
constexpr uint32_t kMaxHops = 64;
constexpr uint32_t kFTypeRequest = 2, kFTypeWrite = 5, kFTypeMaintenance = 8, kFTypeResponse = 13;
constexpr uint32_t kMaintRead = 0, kMaintWrite = 1, kMaintReadResponse = 2, kMaintWriteResponse = 3;
// NREAD and NWRITE share transaction 4; only the ftype tells them apart.
constexpr uint32_t kNread = 4, kNwrite = 4, kNwriteR = 5;
constexpr uint32_t kResponseDone = 0, kResponseWithData = 8;

// Maintenance responses have the same ftype but travel by destination ID alone, so the transaction
// has to be checked too.
bool IsMaintRequest(const SimRioHeader& h)
{
    return h.ftype == kFTypeMaintenance && (h.transaction == kMaintRead || h.transaction == kMaintWrite);
}

// The words a request reads or writes: one for up to four bytes (the word wdptr names), else whole
// double-words from the double-word address.
std::pair<uint32_t, uint32_t> Words(const SimRioHeader& h)
{
    // Four bytes at 0x60 with wdptr set give {0x64, 1}; 16 bytes at 0x60 give {0x60, 4}.
    const uint32_t bytes = h.ByteCount();
    if (bytes <= 4)
        return {h.address + (h.wdptr ? 4u : 0u), 1u};
    return {h.address, bytes / 4};
}

// Big-endian. Bytes past the end count as 0, so a short write payload does not read out of bounds.
uint32_t WordAt(const std::vector<uint8_t>& image, size_t at)
{
    uint32_t word = 0;
    for (size_t b = 0; b < 4; ++b)
        word = word << 8 | (at + b < image.size() ? image[at + b] : 0);
    return word;
}
} // namespace

void CSimPacketInjector::Carry(CSimFabric& fabric, uint32_t switchPE, const SimInjectedPacket& packet)
{
    CSimPE& sw = fabric.PE(switchPE);
    // An internal packet counts as having entered at ulPort, so the family inspects it before
    // routing, and a true result ends it here.
    if (packet.bInternal && !(sw.Family() && sw.Family()->InspectPacket(sw, packet.ulPort, packet.image)))
        Forward(fabric, switchPE, packet.ulPort, packet.image, 0);
    else if (!packet.bInternal)
        Send(fabric, switchPE, packet.ulPort, packet.image, 0);
}

void CSimPacketInjector::Send(CSimFabric& fabric, uint32_t pe, uint32_t port, std::vector<uint8_t> image,
                              int depth)
{
    const auto partner = fabric.Partner(pe, port);
    if (!partner || !fabric.PE(pe).Port(port).bTrained || depth > static_cast<int>(kMaxHops))
        return;
    const auto [next, ingress] = *partner;
    CSimPE& target = fabric.PE(next);
    if (target.IsSilent())
        return;
    SimRioHeader h;
    if (!SimRioHeader::Parse(image, h))
        return;
    if (target.IsSwitch())
    {
        CSimFamily* family = target.Family();
        // Hop count 0 means the request is for this switch. A request with hop count 1 is
        // forwarded by the first switch with 0 and performed by the second.
        const bool forwarded = !IsMaintRequest(h) || h.hopCount > 0;
        if (forwarded && family && family->InspectPacket(target, ingress, image))
            return;
        if (forwarded)
            return Forward(fabric, next, ingress, std::move(image), depth + 1);
    }
    else if (!target.AcceptsDestID(h.destID, h.largeIDs))
        return;
    std::vector<uint8_t> response = Perform(fabric, next, ingress, image);
    if (!response.empty())
        Send(fabric, next, ingress, std::move(response), depth + 1);
}

void CSimPacketInjector::Forward(CSimFabric& fabric, uint32_t pe, uint32_t ingress,
                                 std::vector<uint8_t> image, int depth)
{
    SimRioHeader h;
    if (!SimRioHeader::Parse(image, h))
        return;
    // Lowered before the capture below, so a captured image shows the count with which it would
    // leave the switch.
    if (IsMaintRequest(h) && h.hopCount > 0)
        image[h.hopByte] = static_cast<uint8_t>(h.hopCount - 1);
    CSimPE& sw = fabric.PE(pe);
    const int32_t out = sw.RoutePort(h.destID, h.largeIDs, ingress);
    if (out < 0)
        return;
    CSimFamily* family = sw.Family();
    if (family && family->CapturePacket(static_cast<uint32_t>(out), image))
        return;
    Send(fabric, pe, static_cast<uint32_t>(out), std::move(image), depth);
}

std::vector<uint8_t> CSimPacketInjector::Perform(CSimFabric& fabric, uint32_t pe, uint32_t ingress,
                                                 const std::vector<uint8_t>& image)
{
    SimRioHeader h;
    // Send has already parsed this image with success, so the result needs no check.
    SimRioHeader::Parse(image, h);
    CSimPE& device = fabric.PE(pe);
    const uint32_t self = device.BaseID(h.largeIDs);
    const auto [first, count] = Words(h);
    const bool maintenance = h.ftype == kFTypeMaintenance;
    const bool read =
        (maintenance && h.transaction == kMaintRead) || (h.ftype == kFTypeRequest && h.transaction == kNread);
    const bool write = (maintenance && h.transaction == kMaintWrite) ||
                       (h.ftype == kFTypeWrite && (h.transaction == kNwrite || h.transaction == kNwriteR));
    if (!read && !write)
        return {};
    const bool single = count == 1;
    // The payload is whole double-words; a single word sits where wdptr says.
    const size_t payload = h.payload + (single && h.wdptr ? 4 : 0);
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (write)
            device.Write(first + 4 * i, WordAt(image, payload + 4 * i), ingress);
        else
            words.push_back(device.Read(first + 4 * i, ingress));
    }
    // NWRITE ends without an answer; NWRITE_R goes on to a response without data.
    if (h.ftype == kFTypeWrite && h.transaction == kNwrite)
        return {};
    CSimRioImage response;
    // The answer goes to the requester's ID one priority higher, held at 3: 1 becomes 2, and 3
    // stays 3.
    response.PutHeader(h.priority < 3 ? h.priority + 1 : 3, h.largeIDs,
                       maintenance ? kFTypeMaintenance : kFTypeResponse, h.sourceID, self);
    if (maintenance)
    {
        response.Put(read ? kMaintReadResponse : kMaintWriteResponse, 4);
        response.Put(kResponseDone, 4);
        response.Put(h.tid, 8);
        response.Put(0xFF, 8); // hop count of a response
        // Brings the fields after the IDs to six bytes, which is where Parse expects a maintenance
        // payload to start.
        response.Put(0, 24);
    }
    else
    {
        response.Put(read ? kResponseWithData : kResponseDone, 4);
        response.Put(kResponseDone, 4);
        response.Put(h.tid, 8);
    }
    if (read)
    {
        // A lone word is padded to a double-word: zeros come first when wdptr is set, else last.
        if (single && h.wdptr)
            response.Put(0, 32);
        for (uint32_t w : words)
            response.Put(w, 32);
        if (single && !h.wdptr)
            response.Put(0, 32);
    }
    return response.Finish();
}
