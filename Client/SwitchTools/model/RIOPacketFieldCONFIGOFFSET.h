#pragma once

#include "RIOPacketField.h"

// Double-word offset of a maintenance access.
class CRIOPacketFieldCONFIGOFFSET : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldCONFIGOFFSET(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldConfigOffset, 21, 50, kLogicalLayerColour, "Config\nOffset")
    {
    }
};
