/*
 * Builds a group node with its unselected and selected pictures and a default label text.
 */
#include "DrawGroup.h"

#include "DeviceCatalog.h"

CDrawGroup::CDrawGroup() : CDrawNode(kGroupNode)
{
    const std::string folder = GetBitmapFolder();
    SetUnselectedBitmap(CNodeBitmap::Load(folder + "grp-1-lrg-nosel.bmp"));
    SetSelectedBitmap(CNodeBitmap::Load(folder + "grp-1-lrg-sel.bmp"));
    Label.Text = "Group";
}
