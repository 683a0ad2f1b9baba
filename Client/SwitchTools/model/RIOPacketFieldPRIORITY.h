/*
 * Defines a 2-bit physical-layer field in which each of the four possible values has a named
 * option.
 */
#pragma once

#include "RIOPacketField.h"

// Priority of the packet's flow.
class CRIOPacketFieldPRIORITY : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldPRIORITY(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldPriority, 2, 50, kPhysicalLayerColour, "Priority")
    {
        SetFixedOptions({{0, "Low"}, {1, "Medium"}, {2, "High"}, {3, "Highest"}});
    }
};
