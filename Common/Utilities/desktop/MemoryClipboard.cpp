/*
 * Holds the process-wide clipboard in an atomic pointer, null selecting a built-in instance that
 * keeps format names and bytes in a map under a mutex.
 */
#include "MemoryClipboard.h"

#include <atomic>

namespace
{
std::atomic<CClipboard*> g_clipboard{nullptr};

CClipboard& ProcessClipboard()
{
    static CMemoryClipboard clipboard;
    return clipboard;
}
} // namespace

CClipboard& GetClipboard()
{
    CClipboard* clipboard = g_clipboard.load();
    return clipboard ? *clipboard : ProcessClipboard();
}

CClipboard* SetClipboard(CClipboard* clipboard)
{
    return g_clipboard.exchange(clipboard);
}

bool CMemoryClipboard::SetData(const std::string& format, const std::vector<uint8_t>& data)
{
    std::lock_guard lock(m_lock);
    // Each copy replaces the whole content, so data set earlier under another format is gone and
    // at most one format is held.
    m_data.clear();
    m_data[format] = data;
    return true;
}

bool CMemoryClipboard::GetData(const std::string& format, std::vector<uint8_t>& data)
{
    std::lock_guard lock(m_lock);
    const auto it = m_data.find(format);
    // On a miss the caller's data is left untouched.
    if (it == m_data.end())
        return false;
    data = it->second;
    return true;
}

bool CMemoryClipboard::HasFormat(const std::string& format)
{
    std::lock_guard lock(m_lock);
    return m_data.count(format) != 0;
}

void CMemoryClipboard::Clear()
{
    std::lock_guard lock(m_lock);
    m_data.clear();
}
