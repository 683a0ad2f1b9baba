/*
 * Describes the multicast side of a PE as a plain value that can be copied and compared.
 * Capabilities are open fields, normally filled together by SetCaps, while the masks are private
 * and change only through methods. The walks advance cursors kept inside, so they are not const
 * and need their GetFirst call to start over.
 */
#pragma once

#include "MulticastMask.h"

#include <vector>

// Multicast capabilities and masks of a PE.
class CMulticastInfo
{
public:
    // While false, the fields below hold defaults rather than reported values.
    bool CapsKnown = false;
    bool SupportsMulticast = false;
    bool SimpleAssociation = false;
    bool BlockAssociation = false;
    bool PerPortAssociation = false;
    bool NeedsRoutes = false;
    int32_t MaxAssociationsPerMask = 0;
    int32_t MaxMasks = 0;

    void SetCaps(bool supports, bool simple, bool block, bool perPort, int32_t maxAssociations,
                 int32_t maxMasks, bool needsRoutes);
    // Returns the new mask's index, which the other methods take.
    int AddMask(int32_t maskID);
    // Gives -1 when no mask has the number; the methods that take an index refuse that value, so
    // the result can be passed straight on.
    int FindMask(int32_t maskID) const;
    bool RemoveMask(int index);
    bool SetMaskID(int index, int32_t maskID);
    bool AddMaskDestID(int index, int32_t id);
    bool AddMaskPort(int index, int32_t port);
    // The pointer leads into m_masks and must not be kept across AddMask or RemoveMask.
    const CMulticastMask* GetMask(int index) const;

    // Walks; -1 at the end or for a bad index.
    int32_t GetFirstMask();
    int32_t GetNextMask();
    int32_t GetFirstMaskDestID(int index);
    int32_t GetNextMaskDestID(int index);
    int32_t GetFirstMaskPort(int index);
    int32_t GetNextMaskPort(int index);
    int GetMaskCount() const { return int(m_masks.size()); }
    int GetMaskDestIDCount(int index) const;
    int GetMaskPortCount(int index) const;

    bool operator==(const CMulticastInfo& o) const;

private:
    CMulticastMask* Mask(int index);
    static int32_t Step(const std::vector<int32_t>& values, int& cursor);
    // A walk over the destination IDs or the ports of a mask.
    int32_t Walk(int index, bool first, std::vector<int32_t> CMulticastMask::*values,
                 int CMulticastMask::*cursor);

    std::vector<CMulticastMask> m_masks;
    // The index of the mask GetNextMask gives next.
    int m_maskCursor = 0;
};
