#pragma once

#include "ConnectionList.h"
#include "ConnectionPrimitive.h"

#include <memory>

// Test maps: an "Up" connection from port pa of PE a to port pb of PE b, with the next free ID.
inline void AddUpLink(CConnectionList& connections, int a, int pa, int b, int pb)
{
    auto c = std::make_unique<CConnectionPrimitive>();
    c->SetID(connections.GetCount());
    c->PE1 = a, c->PE1Port = pa, c->PE2 = b, c->PE2Port = pb, c->Status = CConnectionPrimitive::kUp;
    connections.Add(std::move(c));
}
