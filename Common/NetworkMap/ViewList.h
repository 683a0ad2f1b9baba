/*
 * An owned list of map views in which copying duplicates every view.
 */
#pragma once

#include "MapView.h"
#include "PtrVector.h"

class CViewList : public CPtrVector<CMapView>
{
public:
    CViewList() = default;
    CViewList(const CViewList& other) : CPtrVector() { *this = other; }
    CViewList& operator=(const CViewList& other)
    {
        /* Assigning a list to itself must not reach RemoveAll, which would empty it. */
        if (this != &other)
        {
            RemoveAll();
            for (const auto& view : other)
            {
                Add(std::make_unique<CMapView>(*view));
            }
        }
        return *this;
    }
};
