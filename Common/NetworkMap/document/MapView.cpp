#include "MapView.h"

#include "MapDefaults.h"

CMapView::CMapView()
{
    for (MapSide* side : {&Active, &Template})
    {
        side->Width = MapDefaults::Get().MapWidth;
        side->Height = MapDefaults::Get().MapHeight;
    }
}
