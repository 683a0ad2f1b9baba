/*
 * Looks up, adds and replaces the scripts tied to program events, and stores the list in the
 * user's settings. Each item is saved as a group of values whose names end in its index, next to a
 * count that tells LoadFromRegistry how many groups to read. Saving and loading must therefore use
 * the same value names and the same numbering from 0.
 */
#include "EventScriptList.h"

#include "ScriptEvents.h"
#include "SettingsStore.h"
#include "StringPrintf.h"

#include <algorithm>

namespace
{
constexpr const char* kSection = "EventScripts";
// Caps the stored count on loading: a damaged value of 4000000000 leads to 1000 rounds, and the
// capped count also fits the int loop index.
constexpr uint32_t kMaxStoredItems = 1000;

// Reads one numbered text value: "MethodName" with index 2 reads "MethodName2".
std::string ReadText(const char* name, int index)
{
    std::string text;
    ReadRegString(kSection, StringPrintf("%s%d", name, index), "", text, HIVE_USER);
    return text;
}
} // namespace

int CEventScriptList::FindByEventId(int32_t eventId) const
{
    return FindIndexIf([&](const CEventScriptItem& item) { return item.EventID == eventId; });
}

int CEventScriptList::FindByMethodName(const std::string& name) const
{
    return FindIndexIf([&](const CEventScriptItem& item) { return item.MethodName == name; });
}

bool CEventScriptList::AddItem(std::unique_ptr<CEventScriptItem> item)
{
    // The list owns what it is given, so an item refused here or below is destroyed when this call
    // returns.
    if (!item || FindByMethodName(item->MethodName) >= 0)
        return false;
    const int32_t eventId = ScriptEvents::IdForName(item->MethodName);
    if (eventId == 0)
        return false;
    // The ID follows from the method name, so whatever EventID the caller had set is overwritten.
    item->EventID = eventId;
    return Add(std::move(item));
}

void CEventScriptList::ReplaceAt(int index, std::unique_ptr<CEventScriptItem> item)
{
    // Replacing destroys the old item, so pointers to it must not be kept; a bad index or a null
    // item leaves the list as it was.
    if (index >= 0 && index < GetCount() && item)
        m_items[size_t(index)] = std::move(item);
}

void CEventScriptList::SaveToRegistry() const
{
    WriteRegDword(kSection, "EventScriptCount", uint32_t(GetCount()), HIVE_USER);
    for (int i = 0; i < GetCount(); ++i)
    {
        const CEventScriptItem& item = *ElementAt(i);
        WriteRegDword(kSection, StringPrintf("EventID%d", i), uint32_t(item.EventID), HIVE_USER);
        WriteRegString(kSection, StringPrintf("MethodName%d", i), item.MethodName, HIVE_USER);
        WriteRegString(kSection, StringPrintf("ScriptFile%d", i), item.ScriptFile, HIVE_USER);
        WriteRegString(kSection, StringPrintf("Language%d", i), item.Language, HIVE_USER);
        WriteRegDword(kSection, StringPrintf("Enabled%d", i), item.Enabled ? 1 : 0, HIVE_USER);
    }
}

void CEventScriptList::LoadFromRegistry()
{
    // Loading replaces the list rather than merging into it; with no stored count the default of 0
    // leaves it empty.
    RemoveAll();
    const uint32_t count =
        std::min(ReadRegDword(kSection, "EventScriptCount", 0, HIVE_USER), kMaxStoredItems);
    for (int i = 0; i < int(count); ++i)
    {
        auto item = std::make_unique<CEventScriptItem>();
        item->EventID = int32_t(ReadRegDword(kSection, StringPrintf("EventID%d", i), 0, HIVE_USER));
        item->MethodName = ReadText("MethodName", i);
        item->ScriptFile = ReadText("ScriptFile", i);
        item->Language = ReadText("Language", i);
        item->Enabled = ReadRegDword(kSection, StringPrintf("Enabled%d", i), 0, HIVE_USER) != 0;
        // Add rather than AddItem: the stored EventID is kept as read instead of being derived
        // again from the name.
        Add(std::move(item));
    }
}
