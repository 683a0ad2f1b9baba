/*
 * Names the list of map views as its own type.
 */
#pragma once

#include "MapView.h"
#include "PtrVector.h"

class CViewList : public CPtrVector<CMapView>
{
};
