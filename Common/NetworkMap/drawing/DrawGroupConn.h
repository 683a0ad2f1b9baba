#pragma once

#include "DrawEdge.h"

// The edge from a group node to a node outside the group.
class CDrawGroupConn : public CDrawEdge
{
public:
    CDrawGroupConn() : CDrawEdge(kGroupConnEdge) {}
    std::unique_ptr<CDrawEdge> Clone() const override { return std::make_unique<CDrawGroupConn>(*this); }
};
