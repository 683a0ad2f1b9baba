/*
 * Walks a list of drawn items by type or unique ID, and asks the window to repaint the selected
 * ones. The type walk keeps its place in the caller's pos, which GetFirstOfType resets and
 * GetNextOfType moves on.
 */
#pragma once

#include "DrawPrimitive.h"
#include "MapWindow.h"
#include "PtrVector.h"

// The lookups shared by the node and edge lists of a view.
template <typename T>
class CDrawList : public CPtrVector<T>
{
public:
    T* GetFirstOfType(int& pos, uint16_t mask) const
    {
        pos = -1;
        return GetNextOfType(pos, mask);
    }
    T* GetNextOfType(int& pos, uint16_t mask) const
    {
        for (++pos; pos < this->GetCount(); ++pos)
        {
            T* item = this->ElementAt(pos);
            // One shared bit is enough, so a mask can ask for several types.
            if (item->DrawType & mask)
            {
                return item;
            }
        }
        return nullptr;
    }
    T* FindByUniqueID(int32_t id) const
    {
        for (const auto& item : *this)
        {
            if (item->UniqueID == id)
            {
                return item.get();
            }
        }
        return nullptr;
    }
    void InvalidateSelected(CMapWindow* window, int32_t scrollX, int32_t scrollY) const
    {
        for (const auto& item : *this)
        {
            if (item->Selected && window)
            {
                const CanvasRect r = Inflate(item->DragRect, 5);
                // Taking off the scroll position turns map coordinates into window coordinates.
                window->Invalidate(CanvasRect{r.x - scrollX, r.y - scrollY, r.width, r.height});
            }
        }
    }
};
