/*
 * Sets up a two-bit field for values 0 to 3; larger numbers become 3.
 */
#pragma once

#include "RIOPacketField.h"

// Message letter.
class CRIOPacketFieldLETTER : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldLETTER(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldLetter, 2, 50, kLogicalLayerColour, "Letter")
    {
    }
};
