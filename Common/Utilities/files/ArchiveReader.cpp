/*
 * Decodes little-endian values and length-prefixed texts from a byte vector that the reader refers
 * to but does not own, so the vector must outlive it. Every read ends in Take, the one place that
 * checks the bounds and moves the position. Wider integers are built from narrower reads, low half
 * first. Once m_failed is set, Take refuses everything.
 */
#include "ArchiveReader.h"

bool CArchiveReader::Fail()
{
    m_failed = true;
    return false;
}

bool CArchiveReader::Take(size_t count, const uint8_t*& data)
{
    // Comparing with the bytes left, instead of adding count to m_position, cannot wrap around for
    // a huge count.
    if (m_failed || count > Remaining())
        return Fail();
    data = m_bytes.data() + m_position;
    m_position += count;
    return true;
}

bool CArchiveReader::ReadBool(bool& value)
{
    uint8_t byte = 0;
    if (!ReadU8(byte) || byte > 1)
        return Fail();
    value = byte != 0;
    return true;
}

bool CArchiveReader::ReadU8(uint8_t& value)
{
    const uint8_t* data = nullptr;
    if (!Take(1, data))
        return false;
    value = data[0];
    return true;
}

bool CArchiveReader::ReadU16(uint16_t& value)
{
    const uint8_t* data = nullptr;
    if (!Take(2, data))
        return false;
    value = static_cast<uint16_t>(data[0] | data[1] << 8);
    return true;
}

bool CArchiveReader::ReadU32(uint32_t& value)
{
    uint16_t low = 0;
    uint16_t high = 0;
    if (!ReadU16(low) || !ReadU16(high))
        return false;
    value = static_cast<uint32_t>(low) | static_cast<uint32_t>(high) << 16;
    return true;
}

bool CArchiveReader::ReadI32(int32_t& value)
{
    uint32_t raw = 0;
    if (!ReadU32(raw))
        return false;
    value = static_cast<int32_t>(raw);
    return true;
}

bool CArchiveReader::ReadU64(uint64_t& value)
{
    uint32_t low = 0;
    uint32_t high = 0;
    if (!ReadU32(low) || !ReadU32(high))
        return false;
    value = static_cast<uint64_t>(low) | static_cast<uint64_t>(high) << 32;
    return true;
}

bool CArchiveReader::ReadString(std::string& text)
{
    uint8_t shortLength = 0;
    if (!ReadU8(shortLength))
        return false;
    uint32_t length = shortLength;
    if (shortLength == 0xFF)
    {
        uint16_t midLength = 0;
        if (!ReadU16(midLength))
            return false;
        // A 300-byte text starts FF 2C 01; only FFFFh here leads on to a 32-bit length.
        length = midLength;
        // FFFEh marks wide-character text, which this suite never writes.
        if (midLength == 0xFFFE)
            return Fail();
        if (midLength == 0xFFFF && !ReadU32(length))
            return false;
    }
    const uint8_t* data = nullptr;
    if (!Take(length, data))
        return false;
    text.assign(reinterpret_cast<const char*>(data), length);
    return true;
}

bool CArchiveReader::ReadCount(uint32_t& count, size_t minRecordSize)
{
    if (!ReadU32(count))
        return false;
    // Dividing avoids the overflow a multiplication could have: with 20 bytes left and records of
    // 8, 20 / 8 = 2, so a count of 3 fails.
    if (minRecordSize != 0 && count > Remaining() / minRecordSize)
        return Fail();
    return true;
}
