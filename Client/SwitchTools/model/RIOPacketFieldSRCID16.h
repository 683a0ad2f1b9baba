#pragma once

#include "RIOPacketField.h"

// Source ID of a packet with 16-bit IDs.
class CRIOPacketFieldSRCID16 : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldSRCID16(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldSrcId16, 16, 50, kTransportLayerColour, "Source\nID")
    {
    }
};
