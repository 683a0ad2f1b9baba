#pragma once

#include "RIOPacketField.h"

// Extended address most significant bits (address bits 32 and 33).
class CRIOPacketFieldXAMSBS : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldXAMSBS(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldXamsbs, 2, 50, kLogicalLayerColour, "ExtAdd\nMSBs")
    {
    }
};
