#pragma once

#include "RIOPacketField.h"

// Word pointer: which word of a double-word, or, for the larger sizes, a length bit.
class CRIOPacketFieldWDPTR : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldWDPTR(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldWdptr, 1, 50, kLogicalLayerColour, "wdptr")
    {
        SetAffectsLayout();
    }

protected:
    void BuildOptions(std::vector<Option>& options) override;
    const char* NoOptionsText() const override { return ""; }
};
