#include "EntryList.h"

#include "UserPrompt.h"

#include <utility>

void CEntryList::SetEntries(std::vector<std::string> entries)
{
    m_entries = std::move(entries);
    m_selected = -1;
}

void CEntryList::Select(int32_t index)
{
    m_selected = index >= 0 && index < static_cast<int32_t>(m_entries.size()) ? index : -1;
}

bool CEntryList::NeedSelection() const
{
    if (m_selected >= 0)
        return true;
    GetUserPrompt().Beep(MB_OK);
    return false;
}

bool CEntryList::Replace(const std::string& entry)
{
    if (!NeedSelection())
        return false;
    m_entries[static_cast<size_t>(m_selected)] = entry;
    return true;
}

bool CEntryList::MoveUp()
{
    if (!NeedSelection())
        return false;
    if (m_selected == 0)
    {
        GetUserPrompt().Beep(MB_OK);
        return false;
    }
    std::swap(m_entries[static_cast<size_t>(m_selected)], m_entries[static_cast<size_t>(m_selected - 1)]);
    --m_selected;
    return true;
}

bool CEntryList::MoveDown()
{
    if (!NeedSelection())
        return false;
    if (m_selected + 1 >= static_cast<int32_t>(m_entries.size()))
    {
        GetUserPrompt().Beep(MB_OK);
        return false;
    }
    std::swap(m_entries[static_cast<size_t>(m_selected)], m_entries[static_cast<size_t>(m_selected + 1)]);
    ++m_selected;
    return true;
}

bool CEntryList::Delete()
{
    if (!NeedSelection())
        return false;
    m_entries.erase(m_entries.begin() + m_selected);
    m_selected = -1;
    return true;
}

void CEntryList::Clear()
{
    m_entries.clear();
    m_selected = -1;
}
