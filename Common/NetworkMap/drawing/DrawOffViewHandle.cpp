/*
 * Builds the off-view node from one bitmap per selection state; file names are appended directly,
 * so the folder must end with a separator.
 */
#include "DrawOffViewHandle.h"

#include "DeviceCatalog.h"

CDrawOffViewHandle::CDrawOffViewHandle() : CDrawNode(kOffViewHandle)
{
    const std::string folder = GetBitmapFolder();
    SetUnselectedBitmap(CNodeBitmap::Load(folder + "ovh-1-lrg-nosel.bmp"));
    SetSelectedBitmap(CNodeBitmap::Load(folder + "ovh-1-lrg-sel.bmp"));
}
