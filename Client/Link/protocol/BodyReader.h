#pragma once

#include "ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Reads big-endian fields at their offsets from bytes that came from outside. A field that would pass
// the end reads as 0 and marks the reader failed, so a short body can never be read beyond its end.
class CBodyReader
{
public:
    explicit CBodyReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    void Get(size_t at, uint8_t& value) { value = Fits(at, 1) ? m_bytes[at] : 0; }
    void Get(size_t at, uint16_t& value) { value = Fits(at, 2) ? LoadBe16(&m_bytes[at]) : 0; }
    void Get(size_t at, uint32_t& value) { value = Fits(at, 4) ? LoadBe32(&m_bytes[at]) : 0; }
    void Get(size_t at, int32_t& value)
    {
        uint32_t word = 0;
        Get(at, word);
        value = static_cast<int32_t>(word);
    }

    bool Ok() const { return m_ok; }

private:
    bool Fits(size_t at, size_t size)
    {
        m_ok = m_ok && at <= m_bytes.size() && size <= m_bytes.size() - at;
        return m_ok;
    }

    std::span<const uint8_t> m_bytes;
    bool m_ok = true;
};
