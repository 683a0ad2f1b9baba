#pragma once

#include "DrawNode.h"

// The node that stands for a group of PEs in the grouped view.
class CDrawGroup : public CDrawNode
{
public:
    // Bitmaps from the bitmap folder.
    CDrawGroup();
    std::unique_ptr<CDrawNode> Clone() const override { return std::make_unique<CDrawGroup>(*this); }

protected:
    int MarkerChecks() const override { return 2; }
};
