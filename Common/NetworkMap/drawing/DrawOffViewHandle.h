#pragma once

#include "DrawNode.h"

// The node that stands for the far end of a connection that leads into another view.
class CDrawOffViewHandle : public CDrawNode
{
public:
    // Bitmaps from the bitmap folder.
    CDrawOffViewHandle();
    std::unique_ptr<CDrawNode> Clone() const override { return std::make_unique<CDrawOffViewHandle>(*this); }

protected:
    int MarkerChecks() const override { return 2; }
};
