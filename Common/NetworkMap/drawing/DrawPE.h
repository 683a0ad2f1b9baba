#pragma once

#include "DrawNode.h"

class CPEPrimitive;

// The node of a PE.
class CDrawPE : public CDrawNode
{
public:
    CDrawPE() : CDrawNode(kPENode) {}
    // Takes the PE's ID, bitmaps and host markers.
    explicit CDrawPE(const CPEPrimitive& pe);
    // The same with the PE's bitmaps already loaded.
    CDrawPE(const CPEPrimitive& pe, CNodeBitmap unselected, CNodeBitmap selected);
    std::unique_ptr<CDrawNode> Clone() const override { return std::make_unique<CDrawPE>(*this); }
};
