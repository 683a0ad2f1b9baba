/*
 * Sets up a two-bit field for values 0 to 3, stored in one byte.
 */
#pragma once

#include "RIOPacketField.h"

// Message mailbox.
class CRIOPacketFieldMAILBOX : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldMAILBOX(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldMailbox, 2, 50, kLogicalLayerColour, "Mailbox")
    {
    }
};
