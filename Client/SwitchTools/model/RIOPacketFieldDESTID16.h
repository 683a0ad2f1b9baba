#pragma once

#include "RIOPacketField.h"

// Destination ID of a packet with 16-bit IDs.
class CRIOPacketFieldDESTID16 : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldDESTID16(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldDestId16, 16, 50, kTransportLayerColour, "Dest\nID")
    {
    }
};
