/*
 * Manages the scripts shown as menu entries: finds them by command ID, name or settings, adds and
 * replaces them, and stores them in the user's settings. Values are numbered by position, so the
 * order of the list survives a save and a load. Command IDs are not stored, so loaded items carry
 * 0 until IDs are assigned again.
 */
#include "MenuScriptList.h"

#include "SettingsStore.h"
#include "StringPrintf.h"

#include <algorithm>

namespace
{
constexpr const char* kSection = "MenuScripts";
// The settings store is outside input: a count is never taken as far as memory would let it go.
constexpr uint32_t kMaxStoredItems = 1000;

std::string ReadText(const char* name, int index)
{
    std::string text;
    ReadRegString(kSection, StringPrintf("%s%d", name, index), "", text, HIVE_USER);
    return text;
}
} // namespace

// Items without an assigned command ID hold 0, so searching for 0 gives the first of those rather
// than -1.
int CMenuScriptList::FindByCommandId(int32_t commandId) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (ElementAt(i)->CommandID == commandId)
            return i;
    return -1;
}

int CMenuScriptList::FindByMenuItemName(const std::string& name) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (ElementAt(i)->MenuItemName == name)
            return i;
    return -1;
}

// All three texts must match exactly; Language is not compared, so items that differ only in it
// count as the same here.
int CMenuScriptList::Find(const std::string& menuItemName, const std::string& methodName,
                          const std::string& scriptFile) const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        const CMenuScriptItem& item = *ElementAt(i);
        if (item.MenuItemName == menuItemName && item.MethodName == methodName &&
            item.ScriptFile == scriptFile)
            return i;
    }
    return -1;
}

bool CMenuScriptList::AddItem(std::unique_ptr<CMenuScriptItem> item)
{
    // The menu item name is the key that must be unique: two entries may share a method or script
    // file, but a second one with the same name is refused and destroyed.
    if (!item || FindByMenuItemName(item->MenuItemName) >= 0)
        return false;
    return Add(std::move(item));
}

void CMenuScriptList::ReplaceAt(int index, std::unique_ptr<CMenuScriptItem> item)
{
    // The new item takes over the position, and with it the numbering used by the next save; the
    // old item is destroyed. A bad index or a null item changes nothing.
    if (index >= 0 && index < GetCount() && item)
        m_items[size_t(index)] = std::move(item);
}

void CMenuScriptList::ClearCommandIds()
{
    // Only the IDs are reset; the items and their order stay, and FindByCommandId finds no earlier
    // nonzero ID until new ones are given.
    for (const auto& item : *this)
        item->CommandID = 0;
}

void CMenuScriptList::SaveToRegistry() const
{
    // The count bounds what loading reads: after a list of 5 shrinks to 3, groups 3 and 4 may
    // remain in the settings but are not read.
    WriteRegDword(kSection, "MenuScriptCount", uint32_t(GetCount()), HIVE_USER);
    for (int i = 0; i < GetCount(); ++i)
    {
        const CMenuScriptItem& item = *ElementAt(i);
        WriteRegString(kSection, StringPrintf("MenuItemName%d", i), item.MenuItemName, HIVE_USER);
        WriteRegString(kSection, StringPrintf("MethodName%d", i), item.MethodName, HIVE_USER);
        WriteRegString(kSection, StringPrintf("ScriptFile%d", i), item.ScriptFile, HIVE_USER);
        WriteRegString(kSection, StringPrintf("Language%d", i), item.Language, HIVE_USER);
    }
}

void CMenuScriptList::LoadFromRegistry()
{
    // Destroys the current items first, so pointers into the list must not be held across a load.
    RemoveAll();
    // A missing count reads as 0 and gives an empty list; a stored 5000 is cut to 1000.
    const uint32_t count = std::min(ReadRegDword(kSection, "MenuScriptCount", 0, HIVE_USER), kMaxStoredItems);
    for (int i = 0; i < int(count); ++i)
    {
        auto item = std::make_unique<CMenuScriptItem>();
        item->MenuItemName = ReadText("MenuItemName", i);
        item->MethodName = ReadText("MethodName", i);
        item->ScriptFile = ReadText("ScriptFile", i);
        item->Language = ReadText("Language", i);
        Add(std::move(item));
    }
}
