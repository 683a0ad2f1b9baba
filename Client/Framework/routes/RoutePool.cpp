#include "RoutePool.h"

#include "FrameworkState.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
constexpr uint32_t kPoolStep = 256;
constexpr uint32_t kListStep = 16;

// A full list doubles (16, 32, 64, ...): growing by a fixed step would copy the list again every 16
// appends, and route generation appends hundreds of thousands of entries to one list.
uint32_t GrownCapacity(uint32_t ulCapacity)
{
    return ulCapacity + (ulCapacity < kListStep ? kListStep : ulCapacity);
}

std::vector<TWFM_RoutePoolSlot>& Pool()
{
    return TWFM_State().routePool;
}

TWFM_RoutePoolSlot* Slot(int32_t lHandle)
{
    if (lHandle < 0 || static_cast<size_t>(lHandle) >= Pool().size())
        return nullptr;
    return &Pool()[static_cast<size_t>(lHandle)];
}

// A list that was handed out and still has entries to show.
RouteList* ListWithEntries(int32_t lHandle)
{
    TWFM_RoutePoolSlot* slot = Slot(lHandle);
    if (!slot || !slot->bInUse || !slot->list.pEntries || slot->list.ulCount == 0)
        return nullptr;
    return &slot->list;
}

bool GrowPool()
{
    try
    {
        Pool().resize(Pool().size() + kPoolStep, TWFM_RoutePoolSlot{{nullptr, 0, 0}, false});
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

// The entries moved to an array of the new capacity; null (the old array untouched) without memory.
// Without a test allocator the C library resizes in place where it can: a list of route generation
// reaches megabytes, and moving its pages costs less than copying them.
RouteEntry* GrowEntries(RouteEntry* pEntries, uint32_t ulCount, uint32_t ulCapacity)
{
    if (!TWFM_State().pfnAllocRouteEntries)
        return static_cast<RouteEntry*>(std::realloc(pEntries, sizeof(RouteEntry) * ulCapacity));
    RouteEntry* grown = TWFM_AllocRouteEntries(ulCapacity);
    if (grown && pEntries)
        std::memcpy(grown, pEntries, sizeof(RouteEntry) * ulCount);
    if (grown)
        TWFM_FreeRouteEntries(pEntries);
    return grown;
}

// Lists below the hint are all in use, so the search for the first free one starts there.
int32_t FirstFreeList()
{
    size_t& hint = TWFM_State().ulFirstFreeListHint;
    for (; hint < Pool().size(); ++hint)
        if (!Pool()[hint].bInUse)
            return static_cast<int32_t>(hint);
    const size_t first = Pool().size();
    return GrowPool() ? static_cast<int32_t>(first) : -1;
}
} // namespace

RouteEntry* TWFM_AllocRouteEntries(uint32_t ulCount)
{
    if (auto alloc = TWFM_State().pfnAllocRouteEntries)
        return alloc(ulCount);
    return static_cast<RouteEntry*>(std::calloc(ulCount ? ulCount : 1, sizeof(RouteEntry)));
}

void TWFM_FreeRouteEntries(RouteEntry* pEntries)
{
    std::free(pEntries);
}

int32_t TWFM_RT_AllocRouteList()
{
    if (Pool().empty() && !GrowPool())
        return -1;
    const int32_t lHandle = FirstFreeList();
    if (lHandle < 0)
        return -1;
    TWFM_RoutePoolSlot& slot = Pool()[static_cast<size_t>(lHandle)];
    slot.bInUse = true;
    slot.list.pEntries = TWFM_AllocRouteEntries(kListStep);
    slot.list.ulCount = 0;
    slot.list.ulCapacity = slot.list.pEntries ? kListStep : 0;
    return lHandle;
}

uint32_t TWFM_RT_AddRouteEntry(int32_t lHandle, const RouteEntry* pEntry)
{
    TWFM_RoutePoolSlot* slot = Slot(lHandle);
    if (!slot || !slot->bInUse || !pEntry)
        return 0;
    RouteList& list = slot->list;
    if (list.ulCount == list.ulCapacity)
    {
        const uint32_t capacity = GrownCapacity(list.ulCapacity);
        RouteEntry* grown = GrowEntries(list.pEntries, list.ulCount, capacity);
        if (!grown)
            return 0;
        list.pEntries = grown;
        list.ulCapacity = capacity;
    }
    list.pEntries[list.ulCount++] = *pEntry;
    return 1;
}

uint32_t TWFM_RT_ReserveRouteEntries(int32_t lHandle, uint32_t ulCount)
{
    TWFM_RoutePoolSlot* slot = Slot(lHandle);
    if (!slot || !slot->bInUse)
        return 0;
    RouteList& list = slot->list;
    if (ulCount <= list.ulCapacity)
        return 1;
    RouteEntry* grown = GrowEntries(list.pEntries, list.ulCount, ulCount);
    if (!grown)
        return 0;
    list.pEntries = grown;
    list.ulCapacity = ulCount;
    return 1;
}

uint32_t TWFM_RT_FreeRouteList(int32_t lHandle)
{
    TWFM_RoutePoolSlot* slot = Slot(lHandle);
    if (!slot)
        return 0;
    TWFM_FreeRouteEntries(slot->list.pEntries);
    *slot = TWFM_RoutePoolSlot{{nullptr, 0, 0}, false};
    size_t& hint = TWFM_State().ulFirstFreeListHint;
    hint = std::min(hint, static_cast<size_t>(lHandle));
    return 1;
}

void TWFM_RT_FreeAllRouteLists()
{
    for (TWFM_RoutePoolSlot& slot : Pool())
        TWFM_FreeRouteEntries(slot.list.pEntries);
    Pool().clear();
    Pool().shrink_to_fit();
    TWFM_State().ulFirstFreeListHint = 0;
}

RouteEntry* TWFM_RT_GetFirstRouteEntry(int32_t lHandle, uint32_t* pulPosition)
{
    RouteList* list = ListWithEntries(lHandle);
    if (!pulPosition || !Slot(lHandle))
        return nullptr;
    *pulPosition = 0;
    return list ? &list->pEntries[0] : nullptr;
}

RouteEntry* TWFM_RT_GetNextRouteEntry(int32_t lHandle, uint32_t* pulPosition)
{
    RouteList* list = ListWithEntries(lHandle);
    if (!list || !pulPosition)
        return nullptr;
    if (*pulPosition + 1 >= list->ulCount)
        return nullptr;
    return &list->pEntries[++*pulPosition];
}

uint32_t TWFM_RT_GetRouteEntryCount(int32_t lHandle, uint32_t* pulCount)
{
    TWFM_RoutePoolSlot* slot = Slot(lHandle);
    if (!slot || !pulCount)
        return 0;
    *pulCount = slot->list.ulCount;
    return 1;
}

RouteEntry* TWFM_RT_GetRouteEntries(int32_t lHandle)
{
    RouteList* list = ListWithEntries(lHandle);
    return list ? list->pEntries : nullptr;
}

uint32_t TWFM_RT_GetPoolSize()
{
    return static_cast<uint32_t>(Pool().size());
}
