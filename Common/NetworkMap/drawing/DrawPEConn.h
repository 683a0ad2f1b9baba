#pragma once

#include "DrawEdge.h"

// The edge of a connection between two PE nodes; it carries the visual-route marks.
class CDrawPEConn : public CDrawEdge
{
public:
    CDrawPEConn() : CDrawEdge(kPEConnEdge) {}
    std::unique_ptr<CDrawEdge> Clone() const override { return std::make_unique<CDrawPEConn>(*this); }

    bool ForwardRoute = false;
    bool ReturnRoute = false;
};
