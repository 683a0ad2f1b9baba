/*
 * Offers the known format types as options and accepts only those as valid; a change affects the
 * packet's layout.
 */
#pragma once

#include "RIOPacketField.h"

// Format type: the logical-layer class of the packet.
class CRIOPacketFieldFTYPE : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldFTYPE(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldFType, 4, 50, kLogicalLayerColour, "FType")
    {
        SetAffectsLayout();
        SetFixedOptions({{2, "Request Class"},
                         {5, "Write Class"},
                         {6, "Streaming-Write Class"},
                         {8, "Maintenance Class"},
                         {10, "Doorbell Class"},
                         {11, "Message Class"},
                         {13, "Response Class"}});
    }

    // The accepted values must match the option list above. 7 fits the width and stays 7 but is
    // invalid; 20 is clamped to 15 and is invalid too.
    bool Validate(uint32_t& value) override
    {
        const bool inWidth = CRIOPacketField::Validate(value);
        return inWidth && (value == 2 || value == 5 || value == 6 || value == 8 || value == 10 ||
                           value == 11 || value == 13);
    }
};
