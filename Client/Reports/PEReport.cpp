#include "PEReport.h"

#include "HtmlText.h"
#include "NumberNotation.h"
#include "PEList.h"
#include "PEPrimitive.h"
#include "ReportTexts.h"

std::string CPEReport::StatusText(CPEPrimitive& pe)
{
    std::string text = "PE - " + EscapeHtml(pe.GetStatusText());
    for (int32_t port = 0; port < pe.NumLocalPorts && port < CPEPrimitive::kMaxPorts; ++port)
    {
        const PEPortStatus* status = pe.GetPortStatus(port);
        std::string state;
        if (!status || !status->Validated)
            state = "Unknown: Enable System Health Monitoring or Validate Network to determine status.";
        else
            state = status->Error ? EscapeHtml(status->StatusText) : "No Errors";
        text += "<br>Port " + std::to_string(port) + " - " + state;
    }
    return text;
}

bool CPEReport::Generate(const CPEList& pes)
{
    const int base = GetDefaultBase();
    auto run = [&]
    {
        if (!Begin() || !Expand("peh.htm"))
            return false;
        for (int i = 0; i < pes.GetCount(); ++i)
        {
            CPEPrimitive& pe = *pes.GetAt(i);
            if (pe.IsNull())
                continue;
            std::string icon;
            if (!CopyIcon(pe, icon) || !Expand("pei.htm", {{"NODE", ReportTexts::Node(pe)},
                                                           {"TYPE", EscapeHtml(pe.GetTypeText())},
                                                           {"ICON", icon},
                                                           {"COMMONNAME", EscapeHtml(pe.CommonName)},
                                                           {"DEVICEID", FormatWordText(base, pe.DeviceID)},
                                                           {"VENDORID", FormatWordText(base, pe.VendorID)},
                                                           {"PORTCONFIG", ReportTexts::PortConfig(pe)},
                                                           {"RTFORMAT", ReportTexts::RoutingTableFormat(pe)},
                                                           {"STATUS", StatusText(pe)},
                                                           {"COMMENT", EscapeHtml(pe.Comment)}}))
                return false;
        }
        return Expand("pef.htm") && Finish();
    };
    return Done(run());
}
