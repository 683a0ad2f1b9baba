/*
 * Adds searches by connection and by node pair to the shared lookups.
 */
#pragma once

#include "DrawEdge.h"
#include "DrawList.h"

class CDrawEdgeList : public CDrawList<CDrawEdge>
{
public:
    // The PE-connection edge that draws the connection.
    CDrawEdge* FindByConnection(int32_t connectionID) const;
    CDrawEdge* FindFirstBetween(int32_t nodeA, int32_t nodeB, int& pos) const;
    // Needs pos as the previous call left it.
    CDrawEdge* FindNextBetween(int32_t nodeA, int32_t nodeB, int& pos) const;
    int CountBetween(int32_t nodeA, int32_t nodeB) const;
};
