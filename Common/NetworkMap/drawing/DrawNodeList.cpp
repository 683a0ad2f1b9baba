/*
 * Finds the node that shows a given PE by a linear scan; groups and off-view handles are passed
 * over even when their AssociatedPrimitive matches, and null means none was found.
 */
#include "DrawNodeList.h"

#include "Primitive.h"

CDrawNode* CDrawNodeList::FindByPrimitive(int32_t peID) const
{
    for (const auto& node : *this)
    {
        if (node->DrawType == CDrawPrimitive::kPENode && node->AssociatedPrimitive == peID)
        {
            return node.get();
        }
    }
    return nullptr;
}

CDrawNode* CDrawNodeList::FindByPrimitive(const CPrimitive& primitive) const
{
    return FindByPrimitive(primitive.GetID());
}
