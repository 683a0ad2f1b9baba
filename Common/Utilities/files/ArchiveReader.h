#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the archive form of CArchiveWriter from bytes that may come from another program: every read
// is bounded by the bytes left, and the first short or malformed read makes the reader fail for good,
// so that a decoder checks Ok() once at the end of a record.
class CArchiveReader
{
public:
    explicit CArchiveReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}

    bool ReadBool(bool& value);
    bool ReadU8(uint8_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadI32(int32_t& value);
    bool ReadU64(uint64_t& value);
    bool ReadString(std::string& text);
    // A count of records each at least minRecordSize bytes long, refused when the bytes left cannot
    // hold that many (so that a hostile count cannot make the caller reserve or loop without bound).
    bool ReadCount(uint32_t& count, size_t minRecordSize);

    bool Ok() const { return !m_failed; }
    bool AtEnd() const { return m_position == m_bytes.size(); }
    size_t Remaining() const { return m_bytes.size() - m_position; }

private:
    bool Fail();
    bool Take(size_t count, const uint8_t*& data);

    const std::vector<uint8_t>& m_bytes;
    size_t m_position = 0;
    bool m_failed = false;
};
