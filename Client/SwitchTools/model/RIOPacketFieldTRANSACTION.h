#pragma once

#include "RIOPacketField.h"

// Transaction type; its meaning, options and valid values depend on the format type.
class CRIOPacketFieldTRANSACTION : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldTRANSACTION(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldTransaction, 4, 50, kLogicalLayerColour, "Trans")
    {
        SetAffectsLayout();
    }

    bool Validate(uint32_t& value) override;

protected:
    void BuildOptions(std::vector<Option>& options) override;
};
