#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The entries of a list box with its selection, as the value list of a bit field and the register-set
// list use it: moving or deleting without a selection (or past the ends) beeps and changes nothing.
class CEntryList
{
public:
    const std::vector<std::string>& Entries() const { return m_entries; }
    void SetEntries(std::vector<std::string> entries);
    int32_t Selected() const { return m_selected; }
    // -1 (or any index outside the list) selects nothing.
    void Select(int32_t index);
    void Append(const std::string& entry) { m_entries.push_back(entry); }
    // Each of these returns false (after a beep) when nothing is selected or there is no neighbour.
    bool Replace(const std::string& entry);
    bool MoveUp();
    bool MoveDown();
    bool Delete();
    void Clear();

private:
    bool NeedSelection() const;

    std::vector<std::string> m_entries;
    int32_t m_selected = -1;
};
