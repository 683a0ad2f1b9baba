#pragma once

#include "RIOPacketField.h"

// Auxiliary: the whole address of a request or write, which sets Addr, the extended address, XAMSBS and
// wdptr. Unlike every other field its bytes are least significant first: bit 2 is wdptr, bits 3 to 31
// Addr, bits 32 and 33 XAMSBS, bits 34 upward the extended address.
class CRIOPacketFieldADDRESS : public CRIOPacketField
{
public:
    static constexpr uint32_t kCapacity = 9;

    explicit CRIOPacketFieldADDRESS(CRIOPacket* owner);

    // Sets the parts the layout holds, without notification, then stores the bytes.
    bool SetValueBytes(const uint8_t* bytes, uint32_t count, bool noNotify = false) override;
    // The address is only reachable as bytes: a number is refused.
    bool Validate(uint32_t& value) override;
    void SetValue(uint32_t value, bool noNotify = false) override;

    // Rebuilds the bytes from the parts (a part the layout does not hold counts as 0), without notification.
    void ComposeFromParts();
};
