#pragma once

#include "DrawEdge.h"

// The edge from a node to the off-view handle of a connection that leads into another view.
class CDrawOffViewConn : public CDrawEdge
{
public:
    CDrawOffViewConn() : CDrawEdge(kOffViewConnEdge) {}
    std::unique_ptr<CDrawEdge> Clone() const override { return std::make_unique<CDrawOffViewConn>(*this); }
};
