#include "SimByteSpace.h"

std::vector<uint8_t> CSimByteSpace::Read(uint64_t address, size_t count) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<uint8_t> bytes(count, m_fill);
    for (size_t i = 0; i < count; ++i)
    {
        const uint64_t at = address + i;
        const auto page = m_pages.find(at / PAGE);
        if (page != m_pages.end())
            bytes[i] = page->second[at % PAGE];
    }
    return bytes;
}

void CSimByteSpace::Write(uint64_t address, const uint8_t* bytes, size_t count)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (size_t i = 0; i < count; ++i)
    {
        const uint64_t at = address + i;
        auto page = m_pages.try_emplace(at / PAGE, PAGE, m_fill).first;
        page->second[at % PAGE] = bytes[i];
    }
}
