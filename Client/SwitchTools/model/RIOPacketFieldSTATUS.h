/*
 * Defines a 4-bit logical-layer field that names two of its sixteen values, 0 and 7.
 */
#pragma once

#include "RIOPacketField.h"

// Status of a response.
class CRIOPacketFieldSTATUS : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldSTATUS(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldStatus, 4, 50, kLogicalLayerColour, "Status")
    {
        SetFixedOptions({{0, "Done"}, {7, "Error"}});
    }
};
