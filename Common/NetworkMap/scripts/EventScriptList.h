#pragma once

#include "EventScriptItem.h"
#include "PtrVector.h"

#include <memory>

// An ordered list of owned script items; copies are deep. The global list lives in the settings store,
// a map's own list in the map file.
class CEventScriptList : public CPtrVector<CEventScriptItem>
{
public:
    // First match, else -1; names compare exactly.
    int FindByEventId(int32_t eventId) const;
    int FindByMethodName(const std::string& name) const;
    // Appends an item whose MethodName names one of the five events, bound to that event, unless an
    // item of the same MethodName is there; false when it was not appended.
    bool AddItem(std::unique_ptr<CEventScriptItem> item);
    void ReplaceAt(int index, std::unique_ptr<CEventScriptItem> item);
    void CopyFrom(const CEventScriptList& other) { *this = other; }

    // Section "EventScripts" of the user's settings.
    void SaveToRegistry() const;
    void LoadFromRegistry();
};
