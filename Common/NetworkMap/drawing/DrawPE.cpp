/*
 * Builds a PE's node from its ID, bitmaps and host state as they are at construction; the node
 * keeps no pointer to the PE.
 */
#include "DrawPE.h"

#include "PEPrimitive.h"

CDrawPE::CDrawPE(const CPEPrimitive& pe) : CDrawPE(pe, pe.CreateUnselectedBitmap(), pe.CreateSelectedBitmap())
{
}

CDrawPE::CDrawPE(const CPEPrimitive& pe, CNodeBitmap unselected, CNodeBitmap selected) : CDrawNode(kPENode)
{
    AssociatedPrimitive = pe.GetID();
    Visible = true;
    SetUnselectedBitmap(std::move(unselected));
    SetSelectedBitmap(std::move(selected));
    SetHostState(pe.IsProbeHost, pe.IsConnected);
}
