#pragma once

#include "RIOPacketField.h"

// Acknowledge ID; the CRC counts it as zeros, since links rewrite it hop by hop.
class CRIOPacketFieldACKID : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldACKID(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldAckId, 6, 50, kPhysicalLayerColour, "AckID")
    {
    }
};
