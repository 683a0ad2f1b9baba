#pragma once

#include "TargetRow.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The probes of the connection dialog's Ethernet page: found by the search, kept from one run of the
// program to the next in the user's settings (section "TargetList": "NumTargets" and "Target%d").
class CTargetList
{
public:
    // Far more probes than any network holds; a saved count or a flood of answers beyond it is cut.
    static constexpr size_t kMaxRows = 256;

    const std::vector<TargetRow>& Rows() const { return m_rows; }
    bool Changed() const { return m_changed; }

    void Clear();
    // The row of address, appended when there is none (nullptr when the list is full).
    TargetRow* FindOrAppend(uint32_t address);
    // Removes row index; false when there is no such row.
    bool Delete(size_t index);

    // Replaces the rows with the saved ones; a row that does not read is skipped.
    void Load();
    // Writes every row and the count; false when the settings could not be written.
    bool Save() const;

private:
    std::vector<TargetRow> m_rows;
    bool m_changed = false;
};
