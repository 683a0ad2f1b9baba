#pragma once

#include "RIOPacketField.h"

// Padding to a 32-bit boundary.
class CRIOPacketFieldPAD : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldPAD(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldPad, 16, 50, kTransportLayerColour, "Pad")
    {
    }
};
