#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

// A sparse byte-addressed space with a 64-bit address: probe memory, probe flash, or the RapidIO
// memory that NREAD and NWRITE reach. Bytes never written read as the fill value.
class CSimByteSpace
{
public:
    explicit CSimByteSpace(uint8_t fill = 0) : m_fill(fill) {}

    std::vector<uint8_t> Read(uint64_t address, size_t count) const;
    void Write(uint64_t address, const uint8_t* bytes, size_t count);

    static uint64_t Address(uint32_t high, uint32_t low) { return uint64_t{high} << 32 | low; }

private:
    static constexpr uint64_t PAGE = 4096;

    mutable std::mutex m_lock;
    std::map<uint64_t, std::vector<uint8_t>> m_pages;
    uint8_t m_fill;
};
