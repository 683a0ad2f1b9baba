/*
 * Builds RapidIO packet images bit by bit and reads their headers back. A builder is filled in
 * wire order with PutHeader and Put, then Finish returns a copy with the CRCs and padding added.
 * Parse also records where the hop count and the payload lie, so that a caller can work on the
 * image directly. Both sides rely on the same layout: in maintenance packets six bytes stand
 * between the IDs and the payload.
 */
#include "SimRioImage.h"

namespace
{
constexpr size_t kEarlyCrcAt = 80;
constexpr uint32_t kFTypeRequest = 2, kFTypeWrite = 5, kFTypeMaintenance = 8;
} // namespace

void CSimRioImage::Put(uint32_t value, uint32_t bits)
{
    // The most significant bit goes first, and a new byte opens every 8 bits. Priority 2, 16-bit
    // IDs and ftype 8 make 10 01 1000, the byte 0x98.
    for (uint32_t i = bits; i-- > 0;)
    {
        if (m_bits % 8 == 0)
            m_bytes.push_back(0);
        if ((value >> i) & 1)
            m_bytes.back() |= static_cast<uint8_t>(0x80 >> (m_bits % 8));
        ++m_bits;
    }
}

void CSimRioImage::PutBytes(const std::vector<uint8_t>& bytes)
{
    for (uint8_t byte : bytes)
        Put(byte, 8);
}

void CSimRioImage::PutHeader(uint32_t priority, bool largeIDs, uint32_t ftype, uint32_t destID,
                             uint32_t sourceID)
{
    Put(0, 8); // AckID, VC, CRF
    Put(priority, 2);
    Put(largeIDs ? 1 : 0, 2);
    Put(ftype, 4);
    Put(destID, largeIDs ? 16 : 8);
    Put(sourceID, largeIDs ? 16 : 8);
}

// Passing an earlier result as crc continues the sum over further bytes.
uint16_t CSimRioImage::Crc(const uint8_t* bytes, size_t count, uint16_t crc)
{
    for (size_t i = 0; i < count; ++i)
    {
        crc ^= static_cast<uint16_t>(bytes[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::vector<uint8_t> CSimRioImage::Finish() const
{
    std::vector<uint8_t> image = m_bytes;
    const auto append = [&image](size_t at)
    {
        const uint16_t crc = Crc(image.data(), at);
        image.insert(image.begin() + static_cast<std::ptrdiff_t>(at),
                     {static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)});
    };
    // The early CRC is inserted first, so the final one covers it as well. An image of exactly 80
    // bytes gets only the final one.
    if (image.size() > kEarlyCrcAt)
        append(kEarlyCrcAt);
    append(image.size());
    // A maintenance read with 16-bit IDs is 12 bytes, 14 with its CRC and 16 after padding; with
    // 8-bit IDs it ends at 12 and needs none. Two bytes are enough as long as the length is even.
    if (image.size() % 4 != 0)
        image.insert(image.end(), {0, 0});
    return image;
}

std::vector<uint8_t> CSimRioImage::MaintRequest(bool write, uint32_t priority, bool largeIDs, uint32_t destID,
                                                uint32_t sourceID, uint32_t hopCount, uint32_t offset,
                                                uint32_t value)
{
    CSimRioImage image;
    image.PutHeader(priority, largeIDs, kFTypeMaintenance, destID, sourceID);
    image.Put(write ? 1 : 0, 4);
    image.Put(8, 4); // one word
    image.Put(0, 8); // TID
    image.Put(hopCount, 8);
    image.Put(offset & 0xFFFFFC, 24);
    if (write)
    {
        // Bit 2 of the offset picks the half of the double-word: for 0x64 the zeros come first and
        // the value second.
        const bool high = (offset & 4) == 0;
        image.Put(high ? value : 0, 32);
        image.Put(high ? 0 : value, 32);
    }
    return image.Finish();
}

bool SimRioHeader::Parse(const std::vector<uint8_t>& image, SimRioHeader& header)
{
    if (image.size() < 4)
        return false;
    header.priority = image[1] >> 6;
    header.largeIDs = ((image[1] >> 4) & 3) == 1;
    header.ftype = image[1] & 0x0F;
    const size_t ids = header.largeIDs ? 4 : 2;
    // Bytes past the end read as 0, so a short image is not overrun before the size checks below.
    const auto byte = [&image](size_t i) { return i < image.size() ? image[i] : 0u; };
    header.destID = header.largeIDs ? (byte(2) << 8 | byte(3)) : byte(2);
    header.sourceID = header.largeIDs ? (byte(4) << 8 | byte(5)) : byte(3);
    const size_t at = 2 + ids;
    header.transaction = byte(at) >> 4;
    header.size = byte(at) & 0x0F;
    header.tid = byte(at + 1);
    if (header.ftype == kFTypeMaintenance)
    {
        header.hopCount = byte(at + 2);
        header.hopByte = static_cast<uint32_t>(at + 2);
        const uint32_t offset = byte(at + 3) << 16 | byte(at + 4) << 8 | byte(at + 5);
        // An offset of 0x64 splits into address 0x60 with wdptr set.
        header.wdptr = (offset & 4) != 0;
        header.address = offset & 0xFFFFF8;
        header.payload = static_cast<uint32_t>(at + 6);
        return image.size() >= header.payload;
    }
    if (header.ftype == kFTypeRequest || header.ftype == kFTypeWrite)
    {
        const uint32_t word = byte(at + 2) << 24 | byte(at + 3) << 16 | byte(at + 4) << 8 | byte(at + 5);
        header.wdptr = (word & 4) != 0;
        header.address = word & 0xFFFFFFF8;
        header.payload = static_cast<uint32_t>(at + 6);
        return image.size() >= header.payload;
    }
    // For other types the address, wdptr and hop count stay as the caller passed them in.
    header.payload = static_cast<uint32_t>(at);
    return true;
}

uint32_t SimRioHeader::ByteCount() const
{
    static constexpr uint32_t kNarrow[11] = {1, 1, 1, 1, 2, 3, 2, 5, 4, 6, 7};
    static constexpr uint32_t kWide[5][2] = {{8, 16}, {32, 64}, {96, 128}, {160, 192}, {224, 256}};
    // Below 11 wdptr does not change the count; from 11 on it picks the column, so size 12 gives
    // 32 or 64 bytes. The size must stay under 16, which Parse ensures with its 4-bit mask.
    return size < 11 ? kNarrow[size] : kWide[size - 11][wdptr ? 1 : 0];
}
