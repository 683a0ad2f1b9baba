#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The bit image of a RapidIO packet as it travels on a Serial RapidIO link, for the simulated switches'
// packet generators, captures and comparators: fields written most significant bit first, the early CRC
// after the first 80 bytes, the final CRC and padding to 32 bits. AckID is always 0.
class CSimRioImage
{
public:
    // Appends the low bits of value, most significant first.
    void Put(uint32_t value, uint32_t bits);
    void PutBytes(const std::vector<uint8_t>& bytes);
    // The transport fields (priority, TT, FType, destination and source IDs) that start every packet.
    void PutHeader(uint32_t priority, bool largeIDs, uint32_t ftype, uint32_t destID, uint32_t sourceID);
    // The finished image: CRCs and padding added.
    std::vector<uint8_t> Finish() const;

    // The RapidIO CRC-16 (polynomial 1021h, initial FFFFh) over bytes, continuing from crc.
    static uint16_t Crc(const uint8_t* bytes, size_t count, uint16_t crc = 0xFFFF);

    // A maintenance read (or write of one word) request as the host sends it.
    static std::vector<uint8_t> MaintRequest(bool write, uint32_t priority, bool largeIDs, uint32_t destID,
                                             uint32_t sourceID, uint32_t hopCount, uint32_t offset,
                                             uint32_t value);

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_bits = 0;
};

// The fields of a request or response image that the simulated devices act on.
struct SimRioHeader
{
    uint32_t priority = 0;
    bool largeIDs = false;
    uint32_t ftype = 0;
    uint32_t destID = 0;
    uint32_t sourceID = 0;
    uint32_t transaction = 0;
    uint32_t size = 0;
    uint32_t tid = 0;
    uint32_t hopCount = 0; // maintenance
    uint32_t address = 0;  // byte address of the first word (maintenance offset or 34-bit address)
    uint32_t hopByte = 0;  // index of the hop count byte (maintenance)
    uint32_t payload = 0;  // index of the first data byte
    bool wdptr = false;

    // False when the image is too short for its format.
    static bool Parse(const std::vector<uint8_t>& image, SimRioHeader& header);
    // Bytes the Size and wdptr fields ask for.
    uint32_t ByteCount() const;
};
