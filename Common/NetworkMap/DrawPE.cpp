#include "DrawPE.h"

#include "PEPrimitive.h"

CDrawPE::CDrawPE(const CPEPrimitive& pe) : CDrawNode(kPENode)
{
    AssociatedPrimitive = pe.GetID();
    Visible = true;
    SetUnselectedBitmap(CNodeBitmap::Load(pe.UnselectedBitmapPath));
    SetSelectedBitmap(CNodeBitmap::Load(pe.SelectedBitmapPath));
    SetHostState(pe.IsProbeHost, pe.IsConnected);
}
