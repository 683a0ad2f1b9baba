/*
 * Starts the data size at 64 bytes, silently so that construction does not call into the owner,
 * and offers help text only while the packet's format type is 5 or 6.
 */
#include "RIOPacketFieldDATASIZE.h"

#include "RIOPacket.h"

CRIOPacketFieldDATASIZE::CRIOPacketFieldDATASIZE(CRIOPacket* owner)
    : CRIOPacketField(owner, kFieldDataSize, 16, 50, kAuxiliaryColour, "Data\nSize\n(bytes)")
{
    SetAuxiliary();
    SetValue(64, true);
}

void CRIOPacketFieldDATASIZE::GetHelpText(std::string& text) const
{
    const uint32_t ftype = GetOwner() != nullptr ? GetOwner()->GetFType() : 0;
    text = (ftype == 5 || ftype == 6)
               ? "This field sets the size of the Data field(s).  It is not actually part of the packet."
               : "";
}
