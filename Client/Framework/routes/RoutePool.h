#pragma once

#include "FrameworkTypes.h"

#include <cstdint>

// The route-list pool: lists of route entries addressed by integer handles. Results are 1 (done) or
// 0 (refused) unless stated; every operation refuses a handle outside the pool without touching anything.
int32_t TWFM_RT_AllocRouteList();
uint32_t TWFM_RT_AddRouteEntry(int32_t lHandle, const RouteEntry* pEntry);
uint32_t TWFM_RT_FreeRouteList(int32_t lHandle);
// Room for at least ulCount entries, so that a writer that knows its count appends without regrowing;
// refused (list unchanged) without memory.
uint32_t TWFM_RT_ReserveRouteEntries(int32_t lHandle, uint32_t ulCount);
void TWFM_RT_FreeAllRouteLists();
// The position-based walk; the pointers stay valid until the next append to or free of that list.
RouteEntry* TWFM_RT_GetFirstRouteEntry(int32_t lHandle, uint32_t* pulPosition);
RouteEntry* TWFM_RT_GetNextRouteEntry(int32_t lHandle, uint32_t* pulPosition);
uint32_t TWFM_RT_GetRouteEntryCount(int32_t lHandle, uint32_t* pulCount);
RouteEntry* TWFM_RT_GetRouteEntries(int32_t lHandle);
// The number of lists in the pool (free or not).
uint32_t TWFM_RT_GetPoolSize();

// Heap arrays of route entries handed to callers (routing tables read from a device) are released here.
RouteEntry* TWFM_AllocRouteEntries(uint32_t ulCount);
void TWFM_FreeRouteEntries(RouteEntry* pEntries);
