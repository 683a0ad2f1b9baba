/*
 * Labels wdptr's two values with the lengths they give at the current Size; a packet without Size
 * gets no options.
 */
#include "RIOPacketFieldWDPTR.h"

#include "RIOPacket.h"
#include "RIOPacketFieldSIZE.h"

void CRIOPacketFieldWDPTR::BuildOptions(std::vector<Option>& options)
{
    const CRIOPacketField* size = GetOwner() != nullptr ? GetOwner()->FindField(kFieldSize) : nullptr;
    if (size == nullptr)
        return;
    options = {{0, CRIOPacketFieldSIZE::Text(size->GetValue(), 0)},
               {1, CRIOPacketFieldSIZE::Text(size->GetValue(), 1)}};
}
