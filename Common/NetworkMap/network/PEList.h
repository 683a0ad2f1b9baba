#pragma once

#include "PEPrimitive.h"
#include "PtrCollection.h"

#include <string>

// The PEs of one map, in ID order. Deleted PEs stay in the list but take part in no lookup by identity.
class CPEList : public CPtrCollection<CPEPrimitive>
{
public:
    CPEPrimitive* GetAt(int index) const { return ElementAt(index); }
    CPEPrimitive* FindByID(int32_t id) const;
    CPEPrimitive* FindByDestID(uint16_t destID) const;
    CPEPrimitive* FindByUniqueIDText(const std::string& text) const;
    int GetKnownTypeCount() const;
    int GetSwitchCount() const;
    bool CheckUniqueDestIDs(std::string& message) const;
    CPEPrimitive* FindConnectedHost(int32_t connectionType, uint32_t serverAddress) const;
    CPEPrimitive* GetConnectedHost() const;
};
