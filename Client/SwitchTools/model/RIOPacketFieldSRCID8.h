#pragma once

#include "RIOPacketField.h"

// Source ID of a packet with 8-bit IDs.
class CRIOPacketFieldSRCID8 : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldSRCID8(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldSrcId8, 8, 50, kTransportLayerColour, "Source\nID")
    {
    }
};
