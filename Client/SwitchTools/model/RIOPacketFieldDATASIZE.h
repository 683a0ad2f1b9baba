#pragma once

#include "RIOPacketField.h"

// Auxiliary: the number of data bytes of the formats whose header does not encode it.
class CRIOPacketFieldDATASIZE : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldDATASIZE(CRIOPacket* owner);

    bool HasHelpText() const override { return true; }
    void GetHelpText(std::string& text) const override;
};
