#include "DevVendLogic.h"

#include "NumberNotation.h"
#include "QuilletTexts.h"

namespace
{
bool ParseId(const std::string& text, uint16_t& out)
{
    uint32_t value = 0;
    if (!ParseDwordEntry(text, &value, false, GetDefaultBase()) || value > 0xFFFF)
        return false;
    out = static_cast<uint16_t>(value);
    return true;
}
} // namespace

CDevVendLogic::CDevVendLogic(const PEInformation& start)
    : deviceText(FormatDwordText(GetDefaultBase(), start.deviceId, 16, true)),
      vendorText(FormatDwordText(GetDefaultBase(), start.vendorId, 16, true)), commonName(start.commonName),
      peType(start.peType)
{
}

bool CDevVendLogic::Accept(PEInformation& out, EField& failed) const
{
    PEInformation result;
    failed = EField::None;
    if (!ParseId(deviceText, result.deviceId))
    {
        failed = EField::DeviceId;
        QuilletMessage("Invalid Device ID value.");
        return false;
    }
    if (!ParseId(vendorText, result.vendorId))
    {
        failed = EField::VendorId;
        QuilletMessage("Invalid Vendor ID value.");
        return false;
    }
    if ((peType & 0x0F) == 0)
    {
        QuilletMessage("You must check at least one of the PE type boxes.");
        return false;
    }
    result.peType = peType & 0x0F;
    result.commonName = commonName;
    out = result;
    return true;
}
