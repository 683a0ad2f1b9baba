#pragma once

#include "RIOPacketField.h"

// Destination ID of a packet with 8-bit IDs.
class CRIOPacketFieldDESTID8 : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldDESTID8(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldDestId8, 8, 50, kTransportLayerColour, "Dest\nID")
    {
    }
};
