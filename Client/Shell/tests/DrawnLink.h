#pragma once

#include "ConnectionPrimitive.h"
#include "DrawPEConn.h"
#include "NetworkModel.h"

#include <memory>

// Test maps: an "Up" connection from port1 of pe1 to port2 of pe2, drawn as a straight edge between
// their nodes in the expanded view, with its labels placed.
inline void AddDrawnLink(CNetworkModel& model, int32_t pe1, int32_t port1, int32_t pe2, int32_t port2 = 0)
{
    auto c = std::make_unique<CConnectionPrimitive>();
    c->SetID(model.ActiveConnections.GetCount());
    c->PE1 = pe1;
    c->PE1Port = port1;
    c->PE2 = pe2;
    c->PE2Port = port2;
    c->SetStatus("Up");
    const int32_t id = c->GetID();
    model.ActiveConnections.Append(std::move(c));
    CMapView::MapSide& side = model.FindView(CMapView::kExpandedView)->Active;
    const CDrawNode* a = side.Nodes.FindByPrimitive(pe1);
    const CDrawNode* b = side.Nodes.FindByPrimitive(pe2);
    auto edge = std::make_unique<CDrawPEConn>();
    edge->AssociatedPrimitive = id;
    edge->StartNodeType = edge->EndNodeType = CDrawPrimitive::kPENode;
    edge->StartNodeUniqueID = a->UniqueID;
    edge->EndNodeUniqueID = b->UniqueID;
    edge->SetPathPoints({{a->X, a->Y}, {b->X, b->Y}});
    edge->PlaceLabels();
    side.Edges.Add(std::move(edge));
}
