#pragma once

#include "MenuScriptItem.h"
#include "PtrVector.h"

#include <memory>

// An ordered list of owned script items; copies are deep. The global list lives in the settings store,
// a map's own list in the map file.
class CMenuScriptList : public CPtrVector<CMenuScriptItem>
{
public:
    // First match, else -1; names compare exactly.
    int FindByCommandId(int32_t commandId) const;
    int FindByMenuItemName(const std::string& name) const;
    int Find(const std::string& menuItemName, const std::string& methodName,
             const std::string& scriptFile) const;
    // Appends unless an item of the same MenuItemName is there; false when it was not appended.
    bool AddItem(std::unique_ptr<CMenuScriptItem> item);
    // The item at index gives way to item.
    void ReplaceAt(int index, std::unique_ptr<CMenuScriptItem> item);
    void ClearCommandIds();
    void CopyFrom(const CMenuScriptList& other) { *this = other; }

    // Section "MenuScripts" of the user's settings.
    void SaveToRegistry() const;
    void LoadFromRegistry();
};
