/*
 * Hands the base class a 4-bit logical-layer field; all its behaviour is inherited.
 */
#pragma once

#include "RIOPacketField.h"

// Segment number of a message.
class CRIOPacketFieldMSGSEG : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldMSGSEG(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldMsgSeg, 4, 50, kLogicalLayerColour, "MsgSeg")
    {
    }
};
