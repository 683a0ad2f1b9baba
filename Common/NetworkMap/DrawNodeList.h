#pragma once

#include "DrawList.h"
#include "DrawNode.h"

class CPrimitive;

class CDrawNodeList : public CDrawList<CDrawNode>
{
public:
    CDrawNodeList() = default;
    CDrawNodeList(const CDrawNodeList& other) : CDrawList() { CloneFrom(other); }
    CDrawNodeList& operator=(const CDrawNodeList& other)
    {
        CloneFrom(other);
        return *this;
    }

    // The PE node of the PE with that ID.
    CDrawNode* FindByPrimitive(int32_t peID) const;
    CDrawNode* FindByPrimitive(const CPrimitive& primitive) const;
};
