#pragma once

#include "RIOPacketField.h"

// Hop count of a maintenance packet.
class CRIOPacketFieldHOPCOUNT : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldHOPCOUNT(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldHopCount, 8, 50, kLogicalLayerColour, "Hop\nCount")
    {
    }
};
