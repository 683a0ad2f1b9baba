#pragma once

#include "FrameworkTypes.h"

#include <cstdint>

// A path of fewest hops between two PEs over the connection records; among equally short paths the
// first one an exhaustive search in connection order meets: connections by ascending index at every
// PE, parallel links through the lowest-numbered one. The skip connection (or -1) is never the first
// hop. Always 1; the best path (length 0 for no path or start equal to end) stays readable with
// TWFM_RT_GetOptimumRoute until the next search. The continue flag belongs to the recursive form of
// the search and has no effect on the result.
uint32_t TWFM_RT_FindOptimumRoute(const RioConnection* pConns, uint32_t ulNumConns, uint32_t ulStartNode,
                                  uint32_t ulEndNode, int32_t lSkipConnection, uint32_t ulContinue);
uint32_t TWFM_RT_GetOptimumRoute(const RouteHop** ppPath);

// Debug texts of route computation (category 4).
void TWFM_RT_DumpRoute(const RouteHop* pPath, uint32_t ulNumHops);
void TWFM_RT_DumpNodeList(const uint32_t* pulNodes, uint32_t ulCount);

// Progress callback of the generator: nonzero to be called again, 0 to be called no more.
using TWFM_RT_ProgressFn = uint32_t (*)(const char* pszText, uint32_t ulStep, uint32_t ulTotalSteps,
                                        void* pUser);

// Fills the route lists of the listed switches so that every PE with a destination ID or VDIDs reaches
// every other over a shortest path. The switches' previous lists are freed first.
void TWFM_RT_GenerateRoutingTables(uint32_t ulNumPEs, RioPE* pPEs, uint32_t ulNumConns,
                                   const RioConnection* pConns, const uint32_t* pulSwitchIndices,
                                   uint32_t ulNumSwitches, TWFM_RT_ProgressFn pfnProgress, void* pUser);
