/*
 * Keeps register sets as text lines in a list and turns them back into structures at the end. The
 * constructor formats the sets, Add and Update pass the two text fields through ReadFields before
 * the list changes, and Select fills those fields from the chosen line. Result parses whatever the
 * list then holds.
 */
#include "RegSetLogic.h"

#include "NumberNotation.h"
#include "QuilletTexts.h"
#include "RegisterBlock.h"
#include "StringPrintf.h"

#include <cinttypes>

CRegSetLogic::CRegSetLogic(const std::vector<RegisterSetInfo>& sets)
{
    std::vector<std::string> entries;
    for (const RegisterSetInfo& set : sets)
        entries.push_back(EntryText(set));
    m_list.SetEntries(std::move(entries));
}

std::string CRegSetLogic::EntryText(const RegisterSetInfo& set)
{
    return StringPrintf("%" PRIx32 "h\t%s", set.offset, set.name.c_str());
}

bool CRegSetLogic::ParseEntry(const std::string& entry, RegisterSetInfo& set)
{
    // Only the first tab separates, so a name may hold tabs of its own; without one the whole
    // entry is the offset and the name is empty.
    const size_t tab = entry.find('\t');
    const std::string offset = entry.substr(0, tab);
    if (!ParseDwordEntry(offset, &set.offset, false))
        return false;
    set.name = tab == std::string::npos ? std::string() : entry.substr(tab + 1);
    return true;
}

std::vector<RegisterSetInfo> CRegSetLogic::SetsOf(const CRegisterBlock& block)
{
    std::vector<RegisterSetInfo> sets;
    for (int32_t i = 0; i < block.GetNumRegisterSets(); ++i)
        sets.push_back(*block.GetRegisterSet(i));
    return sets;
}

bool CRegSetLogic::ReadFields(std::string& entry) const
{
    // entry is written only after the offset has parsed, so a refused edit leaves the caller's
    // list alone.
    RegisterSetInfo set;
    if (!ParseDwordEntry(offsetText, &set.offset, false))
    {
        QuilletMessage("Invalid offset value.");
        return false;
    }
    set.name = nameText;
    entry = EntryText(set);
    return true;
}

bool CRegSetLogic::Add()
{
    std::string entry;
    if (!ReadFields(entry))
        return false;
    m_list.Append(entry);
    return true;
}

bool CRegSetLogic::Update()
{
    // Checked before the fields are read, so with nothing selected there is a beep and no message
    // about the offset.
    if (m_list.Selected() < 0)
    {
        GetUserPrompt().Beep(MB_OK);
        return false;
    }
    std::string entry;
    return ReadFields(entry) && m_list.Replace(entry);
}

void CRegSetLogic::Select(int32_t index)
{
    m_list.Select(index);
    if (m_list.Selected() < 0)
        return;
    const std::string& entry = m_list.Entries()[static_cast<size_t>(m_list.Selected())];
    const size_t tab = entry.find('\t');
    offsetText = entry.substr(0, tab);
    nameText = tab == std::string::npos ? std::string() : entry.substr(tab + 1);
}

std::vector<RegisterSetInfo> CRegSetLogic::Result() const
{
    std::vector<RegisterSetInfo> sets;
    for (const std::string& entry : m_list.Entries())
    {
        RegisterSetInfo set;
        if (ParseEntry(entry, set))
            sets.push_back(set);
    }
    return sets;
}
