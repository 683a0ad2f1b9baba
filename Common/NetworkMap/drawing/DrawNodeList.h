#pragma once

#include "DrawList.h"
#include "DrawNode.h"

class CPrimitive;

class CDrawNodeList : public CDrawList<CDrawNode>
{
public:
    // The PE node of the PE with that ID.
    CDrawNode* FindByPrimitive(int32_t peID) const;
    CDrawNode* FindByPrimitive(const CPrimitive& primitive) const;
};
