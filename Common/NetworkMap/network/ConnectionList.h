#pragma once

#include "ConnectionPrimitive.h"
#include "PtrCollection.h"

class CPEList;

// The connections of one map, in ID order.
class CConnectionList : public CPtrCollection<CConnectionPrimitive>
{
public:
    CConnectionPrimitive* GetAt(int index) const { return ElementAt(index); }
    CConnectionPrimitive* FindByEnds(int32_t peA, int32_t portA, int32_t peB, int32_t portB) const;
    // The first connection, deleted ones included, with an end on (pe, port).
    CConnectionPrimitive* FindByPort(int32_t pe, int32_t port, int32_t* otherPE = nullptr,
                                     int32_t* otherPort = nullptr) const;
    // The same over live connections only.
    CConnectionPrimitive* FindLiveByPort(int32_t pe, int32_t port) const;
    // Connections between two PEs; the overloads without a position share one remembered position.
    CConnectionPrimitive* FindFirstBetween(int32_t peA, int32_t peB);
    CConnectionPrimitive* FindNextBetween(int32_t peA, int32_t peB);
    CConnectionPrimitive* FindFirstBetween(int32_t peA, int32_t peB, int& pos) const;
    CConnectionPrimitive* FindNextBetween(int32_t peA, int32_t peB, int& pos) const;
    int CountBetween(int32_t peA, int32_t peB) const;
    // Whether the path the routing tables give between two PEs crosses viaPE.
    bool RoutePassesThrough(const CPEList& pes, int32_t viaPE, int32_t fromPE, int32_t toPE,
                            bool forward) const;

private:
    int m_betweenPos = -1;
};
