/*
 * Hands the base class a 1-bit physical-layer field, adding no behaviour.
 */
#pragma once

#include "RIOPacketField.h"

// Virtual channel.
class CRIOPacketFieldVC : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldVC(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldVc, 1, 50, kPhysicalLayerColour, "VC")
    {
    }
};
