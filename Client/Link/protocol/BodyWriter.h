#pragma once

#include "ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Writes big-endian fields at their offsets into a body of fixed size; the bytes between fields stay 0
// (reserved). A field that would pass the end is not written (the field lists are checked at compile
// time never to ask for one).
class CBodyWriter
{
public:
    explicit CBodyWriter(size_t size) : m_bytes(size, 0) {}

    void Put(size_t at, uint8_t value)
    {
        if (Fits(at, 1))
            m_bytes[at] = value;
    }
    void Put(size_t at, uint16_t value)
    {
        if (Fits(at, 2))
            StoreBe16(&m_bytes[at], value);
    }
    void Put(size_t at, uint32_t value)
    {
        if (Fits(at, 4))
            StoreBe32(&m_bytes[at], value);
    }
    void Put(size_t at, int32_t value) { Put(at, static_cast<uint32_t>(value)); }

    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    bool Fits(size_t at, size_t size) const { return at <= m_bytes.size() && size <= m_bytes.size() - at; }

    std::vector<uint8_t> m_bytes;
};
