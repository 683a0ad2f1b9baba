/*
 * Searches a map's PEs and counts or checks them, each time by a linear scan in list order where
 * the first match wins. Deleted PEs are skipped by FindByDestID, the counts and the check for
 * unique destination IDs. FindByID, FindByUniqueIDText and the two host searches do not test for
 * deletion, so their callers must do so where it matters.
 */
#include "PEList.h"

#include <cstdio>

CPEPrimitive* CPEList::FindByID(int32_t id) const
{
    for (const auto& pe : *this)
    {
        if (pe->GetID() == id)
        {
            return pe.get();
        }
    }
    return nullptr;
}

CPEPrimitive* CPEList::FindByDestID(uint16_t destID) const
{
    for (const auto& pe : *this)
    {
        // Either the PE's own destination ID or one of its VDIDs may match.
        if (!pe->IsDeleted() && pe->MatchesDestID(destID, true, true))
        {
            return pe.get();
        }
    }
    return nullptr;
}

CPEPrimitive* CPEList::FindByUniqueIDText(const std::string& text) const
{
    for (const auto& pe : *this)
    {
        if (pe->UniqueID == text)
        {
            return pe.get();
        }
    }
    return nullptr;
}

int CPEList::GetKnownTypeCount() const
{
    int count = 0;
    for (const auto& pe : *this)
    {
        // A PE whose flags all lie above the low four bits is not counted.
        count += !pe->IsDeleted() && (pe->TypeFlags & 0x0F) != 0;
    }
    return count;
}

int CPEList::GetSwitchCount() const
{
    int count = 0;
    for (const auto& pe : *this)
    {
        count += !pe->IsDeleted() && pe->IsSwitch();
    }
    return count;
}

bool CPEList::CheckUniqueDestIDs(std::string& message) const
{
    // A PE with any of the bits 0x02, 0x10 and 0x20 set may share its ID with others.
    auto counts = [](const CPEPrimitive& pe) { return !pe.IsDeleted() && (pe.TypeFlags & 0x32) == 0; };
    for (int i = 0; i < GetCount(); ++i)
    {
        const CPEPrimitive& a = *ElementAt(i);
        // Starting past i compares each pair once, and an exempt a ends the loop before its first
        // step. VDIDs are not compared.
        for (int j = i + 1; j < GetCount() && counts(a); ++j)
        {
            const CPEPrimitive& b = *ElementAt(j);
            if (counts(b) && a.GetDestID() == b.GetDestID())
            {
                char text[128];
                // Nodes are shown counting from 1, so PE 0 appears as Node 1. Only the first clash
                // is reported, and message is left alone when there is none.
                std::snprintf(text, sizeof text,
                              "Destination IDs are not unique. Node %d and Node %d have an ID of %d",
                              a.GetID() + 1, b.GetID() + 1, int(a.GetDestID()));
                message = text;
                return false;
            }
        }
    }
    return true;
}

CPEPrimitive* CPEList::FindConnectedHost(int32_t connectionType, uint32_t serverAddress) const
{
    for (const auto& pe : *this)
    {
        if (pe->IsProbeHost && pe->IsConnected && pe->ConnectionType == connectionType &&
            pe->ServerAddress == serverAddress)
        {
            return pe.get();
        }
    }
    return nullptr;
}

CPEPrimitive* CPEList::GetConnectedHost() const
{
    for (const auto& pe : *this)
    {
        if (pe->IsProbeHost && pe->IsConnected)
        {
            return pe.get();
        }
    }
    return nullptr;
}
