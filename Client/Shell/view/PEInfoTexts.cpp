#include "PEInfoTexts.h"

#include "PEInfoDialogLogic.h"
#include "PEPrimitive.h"
#include "StringPrintf.h"

namespace
{
using Control = CPEInfoDialogLogic::Control;

std::string VDIDText(const CPEPrimitive& pe, bool largeIds)
{
    std::string text;
    uint16_t id = 0;
    int pos = 0;
    for (bool more = pe.GetFirstVDID(id, pos); more; more = pe.GetNextVDID(id, pos))
    {
        text += text.empty() ? "" : ", ";
        text += largeIds ? StringPrintf("%04Xh (%dd)", unsigned(id), int(id))
                         : StringPrintf("%02Xh (%dd)", unsigned(id), int(id));
    }
    if (text.empty())
        return text;
    if (pe.VDID_Caps & 0x2)
        text += "\nImplemented using Accept All";
    else if (pe.VDID_Caps & 0x1)
        text += "\nImplemented using Secondary (Multicast) Destination IDs";
    return text;
}
} // namespace

void CPEInfoTexts::Fill(const CPEPrimitive& pe, bool largeIds, CPEInfoDialogLogic& texts)
{
    texts.SetText(Control::NUMBER_OF_PORTS, StringPrintf("%d", pe.NumLocalPorts));
    texts.SetText(Control::STATUS, pe.GetStatusText());
    texts.SetText(Control::TYPE, pe.GetTypeText());
    texts.SetText(Control::DEVICE_ID, StringPrintf("%04Xh (%dd)", unsigned(pe.DeviceID), int(pe.DeviceID)));
    texts.SetText(Control::VENDOR_ID, StringPrintf("%04Xh (%dd) ", unsigned(pe.VendorID), int(pe.VendorID)));
    texts.SetText(Control::COMMON_NAME, pe.CommonName);
    texts.SetText(Control::COMMENT, pe.Comment);
    if (pe.UsesDestID)
    {
        texts.SetText(Control::FIELD_1013,
                      largeIds ? StringPrintf("%04Xh(%dd)", unsigned(pe.LongDestID), int(pe.LongDestID))
                               : StringPrintf("%02Xh (%dd)", unsigned(pe.ShortDestID), int(pe.ShortDestID)));
        texts.SetText(
            Control::FIELD_1014,
            largeIds ? StringPrintf("%04Xh (%dd)", unsigned(pe.OrigLongDestID), int(pe.OrigLongDestID))
                     : StringPrintf("%02Xh (%dd)", unsigned(pe.OrigShortDestID), int(pe.OrigShortDestID)));
    }
    texts.SetText(Control::FIELD_1463, VDIDText(pe, largeIds));
}

void CPEInfoTexts::Apply(const CPEInfoDialogLogic& texts, CPEPrimitive& pe)
{
    pe.CommonName = texts.Text(Control::COMMON_NAME);
    pe.Comment = texts.Text(Control::COMMENT);
}
