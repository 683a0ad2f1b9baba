#pragma once

#include "DrawEdgeList.h"
#include "DrawNodeList.h"

#include <string>

// One named view of the network, with its own drawing and size for each of the two maps.
class CMapView
{
public:
    static constexpr int32_t kExpandedView = -1;
    static constexpr int32_t kGroupedView = -2;

    CMapView();

    struct MapSide
    {
        CDrawNodeList Nodes;
        CDrawEdgeList Edges;
        int32_t Width = 640;
        int32_t Height = 480;
    };

    MapSide& Side(bool templateMap) { return templateMap ? Template : Active; }
    const MapSide& Side(bool templateMap) const { return templateMap ? Template : Active; }

    std::string ViewName;
    std::string ViewDesc;
    int32_t ViewID = kExpandedView;
    MapSide Active;
    MapSide Template;
};
