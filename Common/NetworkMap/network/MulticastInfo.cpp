/*
 * Keeps a PE's multicast capabilities and masks, and steps through the masks, their destination
 * IDs and their ports. Methods on one mask take its index in m_masks, not its MaskID; FindMask
 * turns the one into the other. They check the index through Mask or GetMask, and a bad one gives
 * null, false or -1. Walk positions are stored in the object and in each mask, so only one walk of
 * a kind can run at a time on the same data.
 */
#include "MulticastInfo.h"

#include <algorithm>

void CMulticastInfo::SetCaps(bool supports, bool simple, bool block, bool perPort, int32_t maxAssociations,
                             int32_t maxMasks, bool needsRoutes)
{
    SupportsMulticast = supports;
    SimpleAssociation = simple;
    BlockAssociation = block;
    PerPortAssociation = perPort;
    MaxAssociationsPerMask = maxAssociations;
    MaxMasks = maxMasks;
    NeedsRoutes = needsRoutes;
    // Set even when every capability is false, so that a PE without multicast differs from one not
    // yet asked.
    CapsKnown = true;
}

int CMulticastInfo::AddMask(int32_t maskID)
{
    // The number is not checked against the masks already there; with duplicates, FindMask gives
    // the first. Adding may move the masks in memory, which ends the life of pointers from
    // GetMask.
    m_masks.push_back(CMulticastMask{maskID, {}, {}, 0, 0});
    return int(m_masks.size()) - 1;
}

int CMulticastInfo::FindMask(int32_t maskID) const
{
    for (size_t i = 0; i < m_masks.size(); ++i)
    {
        if (m_masks[i].MaskID == maskID)
        {
            return int(i);
        }
    }
    return -1;
}

CMulticastMask* CMulticastInfo::Mask(int index)
{
    return index >= 0 && index < GetMaskCount() ? &m_masks[size_t(index)] : nullptr;
}

const CMulticastMask* CMulticastInfo::GetMask(int index) const
{
    return index >= 0 && index < GetMaskCount() ? &m_masks[size_t(index)] : nullptr;
}

bool CMulticastInfo::RemoveMask(int index)
{
    if (!Mask(index))
    {
        return false;
    }
    // Later masks move down by one: after index 0 is removed, the mask that was at 2 is at 1.
    // Indexes held by callers must be looked up again.
    m_masks.erase(m_masks.begin() + index);
    return true;
}

bool CMulticastInfo::SetMaskID(int index, int32_t maskID)
{
    CMulticastMask* mask = Mask(index);
    if (mask)
    {
        mask->MaskID = maskID;
    }
    return mask != nullptr;
}

static void AddUnique(std::vector<int32_t>& values, int32_t value)
{
    // Keeps the order of adding. A value already present is dropped, yet AddMaskDestID and
    // AddMaskPort still return true, since their result tells only whether the index was good.
    if (std::find(values.begin(), values.end(), value) == values.end())
    {
        values.push_back(value);
    }
}

bool CMulticastInfo::AddMaskDestID(int index, int32_t id)
{
    CMulticastMask* mask = Mask(index);
    if (mask)
    {
        AddUnique(mask->DestIDs, id);
    }
    return mask != nullptr;
}

bool CMulticastInfo::AddMaskPort(int index, int32_t port)
{
    CMulticastMask* mask = Mask(index);
    if (mask)
    {
        AddUnique(mask->Ports, port);
    }
    return mask != nullptr;
}

int32_t CMulticastInfo::Step(const std::vector<int32_t>& values, int& cursor)
{
    // The cursor moves only when a value is given out, so calls past the end keep returning -1:
    // {5, 9} gives 5, 9, -1, -1. A stored -1 would look like the end.
    return cursor >= 0 && size_t(cursor) < values.size() ? values[size_t(cursor++)] : -1;
}

int32_t CMulticastInfo::GetFirstMask()
{
    m_maskCursor = 0;
    return GetNextMask();
}

int32_t CMulticastInfo::GetNextMask()
{
    return m_maskCursor < GetMaskCount() ? m_masks[size_t(m_maskCursor++)].MaskID : -1;
}

// The pointers to members let the four public walks share this code. The list and the cursor must
// be passed as a pair, DestIDs with DestCursor or Ports with PortCursor, or one walk would disturb
// the other.
int32_t CMulticastInfo::Walk(int index, bool first, std::vector<int32_t> CMulticastMask::*values,
                             int CMulticastMask::*cursor)
{
    CMulticastMask* mask = Mask(index);
    if (!mask)
    {
        return -1;
    }
    if (first)
    {
        mask->*cursor = 0;
    }
    return Step(mask->*values, mask->*cursor);
}

int32_t CMulticastInfo::GetFirstMaskDestID(int index)
{
    return Walk(index, true, &CMulticastMask::DestIDs, &CMulticastMask::DestCursor);
}

int32_t CMulticastInfo::GetNextMaskDestID(int index)
{
    return Walk(index, false, &CMulticastMask::DestIDs, &CMulticastMask::DestCursor);
}

int32_t CMulticastInfo::GetFirstMaskPort(int index)
{
    return Walk(index, true, &CMulticastMask::Ports, &CMulticastMask::PortCursor);
}

int32_t CMulticastInfo::GetNextMaskPort(int index)
{
    return Walk(index, false, &CMulticastMask::Ports, &CMulticastMask::PortCursor);
}

int CMulticastInfo::GetMaskDestIDCount(int index) const
{
    const CMulticastMask* mask = GetMask(index);
    // A mask without destination IDs gives 0, which differs from the -1 of a bad index.
    return mask ? int(mask->DestIDs.size()) : -1;
}

int CMulticastInfo::GetMaskPortCount(int index) const
{
    const CMulticastMask* mask = GetMask(index);
    return mask ? int(mask->Ports.size()) : -1;
}

bool CMulticastInfo::operator==(const CMulticastInfo& o) const
{
    // m_maskCursor is left out, so an object in the middle of a walk still equals its copy. Order
    // counts: the same masks added in another order compare unequal.
    return CapsKnown == o.CapsKnown && SupportsMulticast == o.SupportsMulticast &&
           SimpleAssociation == o.SimpleAssociation && BlockAssociation == o.BlockAssociation &&
           PerPortAssociation == o.PerPortAssociation && NeedsRoutes == o.NeedsRoutes &&
           MaxAssociationsPerMask == o.MaxAssociationsPerMask && MaxMasks == o.MaxMasks &&
           m_masks == o.m_masks;
}
