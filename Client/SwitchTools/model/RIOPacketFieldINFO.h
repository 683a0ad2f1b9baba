/*
 * Sets up a 16-bit field held in two bytes; larger numbers become FFFFh.
 */
#pragma once

#include "RIOPacketField.h"

// Doorbell information.
class CRIOPacketFieldINFO : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldINFO(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldInfo, 16, 50, kLogicalLayerColour, "Info")
    {
    }
};
