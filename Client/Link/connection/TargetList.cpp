/*
 * Keeps the probe rows in memory, one per address when they come through FindOrAppend, and moves
 * them to and from the user's settings. Clearing a filled list, finding or adding a row and
 * deleting one set the changed flag; Load resets it, while Save leaves it as it is.
 */
#include "TargetList.h"

#include "SettingsStore.h"

#include <algorithm>
#include <string>

namespace
{
const char kSection[] = "TargetList";

std::string RowName(size_t index)
{
    return "Target" + std::to_string(index);
}
} // namespace

void CTargetList::Clear()
{
    m_changed = m_changed || !m_rows.empty();
    m_rows.clear();
}

TargetRow* CTargetList::FindOrAppend(uint32_t address)
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [address](const TargetRow& row) { return row.address == address; });
    m_changed = true;
    if (found != m_rows.end())
        return &*found;
    if (m_rows.size() >= kMaxRows)
        return nullptr;
    // The pointer returned below is good only until the list is next changed, since a later append
    // may move the rows.
    m_rows.push_back({});
    m_rows.back().address = address;
    return &m_rows.back();
}

bool CTargetList::Delete(size_t index)
{
    if (index >= m_rows.size())
        return false;
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
    m_changed = true;
    return true;
}

// The count is bounded: a damaged "NumTargets" of four thousand million must not read that many values.
void CTargetList::Load()
{
    m_rows.clear();
    m_changed = false;
    const uint32_t count = ReadRegDword(kSection, "NumTargets", 0, HIVE_USER);
    for (size_t i = 0; i < std::min<size_t>(count, kMaxRows); ++i)
    {
        std::string text;
        ReadRegString(kSection, RowName(i), "", text, HIVE_USER);
        // Later rows close the gap of a skipped one: if Target1 does not read, Target2 becomes row
        // 1 and the next Save writes it as Target1.
        if (auto row = TargetRow::FromSavedText(text))
            m_rows.push_back(std::move(*row));
    }
}

bool CTargetList::Save() const
{
    bool ok = WriteRegDword(kSection, "NumTargets", static_cast<uint32_t>(m_rows.size()), HIVE_USER);
    // The write stands before "&& ok" so that the remaining rows are still written after one
    // fails.
    for (size_t i = 0; i < m_rows.size(); ++i)
        ok = WriteRegString(kSection, RowName(i), m_rows[i].SavedText(), HIVE_USER) && ok;
    return ok;
}
