#pragma once

#include "EntryList.h"
#include "RegisterSetInfo.h"

#include <string>
#include <vector>

class CRegisterBlock;

// The Register Set Entries dialog: entries "<offset>h\t<name>", the offset in hexadecimal.
class CRegSetLogic
{
public:
    explicit CRegSetLogic(const std::vector<RegisterSetInfo>& sets);

    static std::string EntryText(const RegisterSetInfo& set);
    // The entry's offset (with its "h") and name; false when the offset does not read as a number.
    static bool ParseEntry(const std::string& entry, RegisterSetInfo& set);
    static std::vector<RegisterSetInfo> SetsOf(const CRegisterBlock& block);

    std::string offsetText;
    std::string nameText;
    CEntryList& List() { return m_list; }
    const CEntryList& List() const { return m_list; }

    // Add and Update read the two fields; a bad offset shows "Invalid offset value." and gives false.
    bool Add();
    bool Update();
    // Selecting an entry splits it into the two fields.
    void Select(int32_t index);
    // The sets of OK: every entry in order, those whose offset does not read left out.
    std::vector<RegisterSetInfo> Result() const;

private:
    bool ReadFields(std::string& entry) const;

    CEntryList m_list;
};
