#pragma once

#include "RIOPacketField.h"

// Transport type: the width of the source and destination IDs.
class CRIOPacketFieldTT : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldTT(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldTt, 2, 50, kTransportLayerColour, "TT")
    {
        SetAffectsLayout();
        SetFixedOptions({{0, "8-bit Source/Dest IDs"}, {1, "16-bit Source/Dest IDs"}});
    }

    bool Validate(uint32_t& value) override { return CRIOPacketField::Validate(value) && value < 2; }
};
