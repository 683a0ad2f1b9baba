#pragma once

#include "RIOPacketField.h"

// Size of a read or write (with wdptr, the RapidIO size encoding) or of a message segment.
class CRIOPacketFieldSIZE : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldSIZE(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldSize, 4, 50, kLogicalLayerColour, "Size")
    {
        SetAffectsLayout();
    }

    bool Validate(uint32_t& value) override;

    // Bytes a read or write of this size and wdptr moves.
    static uint32_t ByteCount(uint32_t size, uint32_t wdptr);
    // The option text of this size and wdptr, for the read and write classes.
    static const char* Text(uint32_t size, uint32_t wdptr);

protected:
    void BuildOptions(std::vector<Option>& options) override;
    const char* NoOptionsText() const override { return ""; }
};
