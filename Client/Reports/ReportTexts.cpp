#include "ReportTexts.h"

#include "HtmlText.h"
#include "PEPrimitive.h"

namespace ReportTexts
{
std::string Node(const CPEPrimitive& pe)
{
    return std::to_string(pe.GetID() + 1);
}

std::string RoutingTableFormat(const CPEPrimitive& pe)
{
    if (!pe.IsSwitch())
        return "N/A";
    return pe.VendorID == 0x000D && pe.DeviceID == 0x0500 ? "One per ingress port" : "Unknown";
}

std::string PortConfig(const CPEPrimitive& pe)
{
    const std::string count = std::to_string(pe.NumLocalPorts);
    const std::string interface = pe.GetInterfaceText();
    return interface.empty() ? count : count + " - " + EscapeHtml(interface);
}

std::string BaseName(int32_t base)
{
    return base == 2 ? "BIN" : base == 10 ? "DEC" : "HEX";
}
} // namespace ReportTexts
