#pragma once

#include <cstdint>

// The caller's image buffer. A byte is stored only while the bytes used are below the capacity; the
// first byte that does not fit fails and everything before it stays, as the host expects of a full image.
class CImageBuffer
{
public:
    void Start(uint8_t* buffer, uint32_t capacity)
    {
        m_buffer = buffer;
        m_capacity = buffer ? capacity : 0;
        m_used = 0;
    }

    bool Append(uint8_t byte)
    {
        if (m_used >= m_capacity)
            return false;
        m_buffer[m_used++] = byte;
        return true;
    }

    bool AppendBig16(uint16_t value) { return Append(uint8_t(value >> 8)) && Append(uint8_t(value)); }
    bool AppendBig32(uint32_t value)
    {
        return AppendBig16(uint16_t(value >> 16)) && AppendBig16(uint16_t(value));
    }

    // Writes over bytes already appended (the header fields completed at the end).
    void PutBig16(uint32_t offset, uint16_t value)
    {
        m_buffer[offset] = uint8_t(value >> 8);
        m_buffer[offset + 1] = uint8_t(value);
    }

    const uint8_t* Data() const { return m_buffer; }
    uint32_t Used() const { return m_used; }
    uint32_t Capacity() const { return m_capacity; }

private:
    uint8_t* m_buffer = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_used = 0;
};
