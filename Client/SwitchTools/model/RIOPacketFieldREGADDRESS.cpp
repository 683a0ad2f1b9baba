/*
 * Keeps a byte address in step with the two packet fields that encode it: SetValue splits the
 * address into them and ComposeFromParts rebuilds it from them.
 */
#include "RIOPacketFieldREGADDRESS.h"

#include "RIOPacket.h"

CRIOPacketFieldREGADDRESS::CRIOPacketFieldREGADDRESS(CRIOPacket* owner)
    : CRIOPacketField(owner, kFieldRegAddress, 24, 55, kAuxiliaryColour, "Register\nAddress")
{
    SetAuxiliary();
    SetHelpText("This field sets the Config Offset and wdptr fields for you.  It is not actually part of the "
                "packet.");
}

void CRIOPacketFieldREGADDRESS::SetValue(uint32_t value, bool noNotify)
{
    AssignValue(value);
    if (CRIOPacket* packet = GetOwner())
    {
        // Address 0x6C gives Config Offset 13 and wdptr 1; the lowest two bits reach neither
        // field.
        packet->Field(kFieldConfigOffset).SetValue(GetValue() / 8, true);
        packet->Field(kFieldWdptr).SetValue((GetValue() >> 2) & 1, true);
    }
    Notify(noNotify);
}

void CRIOPacketFieldREGADDRESS::ComposeFromParts(bool noNotify)
{
    if (CRIOPacket* packet = GetOwner())
        SetValue(packet->Field(kFieldConfigOffset).GetValue() * 8 + 4 * packet->Field(kFieldWdptr).GetValue(),
                 noNotify);
}
