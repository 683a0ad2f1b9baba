#pragma once

#include "RIOPacketField.h"

// Number of segments of a message, less one.
class CRIOPacketFieldMSGLEN : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldMSGLEN(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldMsgLen, 4, 50, kLogicalLayerColour, "MsgLen")
    {
    }
};
