#pragma once

#include "RIOPacketField.h"

// Auxiliary: the byte offset of a maintenance access, Config Offset x 8 + 4 x wdptr.
class CRIOPacketFieldREGADDRESS : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldREGADDRESS(CRIOPacket* owner);

    // Also sets Config Offset and wdptr, without notification.
    void SetValue(uint32_t value, bool noNotify = false) override;

    // Sets the value from Config Offset and wdptr, with notification unless noNotify.
    void ComposeFromParts(bool noNotify);
};
