/*
 * Searches the list from the front for the edge of a connection, or for edges that join two nodes.
 * Parallel edges are walked with FindFirstBetween and then FindNextBetween, which share the
 * caller's pos.
 */
#include "DrawEdgeList.h"

CDrawEdge* CDrawEdgeList::FindByConnection(int32_t connectionID) const
{
    for (const auto& edge : *this)
    {
        if (edge->DrawType == CDrawPrimitive::kPEConnEdge && edge->AssociatedPrimitive == connectionID)
        {
            return edge.get();
        }
    }
    return nullptr;
}

static bool Between(const CDrawEdge& edge, int32_t a, int32_t b)
{
    // Direction does not matter, so nodes may be given in either order.
    return (edge.StartNodeUniqueID == a && edge.EndNodeUniqueID == b) ||
           (edge.StartNodeUniqueID == b && edge.EndNodeUniqueID == a);
}

CDrawEdge* CDrawEdgeList::FindFirstBetween(int32_t nodeA, int32_t nodeB, int& pos) const
{
    pos = -1;
    return FindNextBetween(nodeA, nodeB, pos);
}

CDrawEdge* CDrawEdgeList::FindNextBetween(int32_t nodeA, int32_t nodeB, int& pos) const
{
    // Steps past the last match first; without a match pos ends beyond the list.
    for (++pos; pos < GetCount(); ++pos)
    {
        if (Between(*ElementAt(pos), nodeA, nodeB))
        {
            return ElementAt(pos);
        }
    }
    return nullptr;
}

int CDrawEdgeList::CountBetween(int32_t nodeA, int32_t nodeB) const
{
    int count = 0;
    for (const auto& edge : *this)
    {
        count += Between(*edge, nodeA, nodeB);
    }
    return count;
}
