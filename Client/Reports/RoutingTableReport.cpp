#include "RoutingTableReport.h"

#include "HtmlText.h"
#include "NumberNotation.h"
#include "PEList.h"
#include "PEPrimitive.h"
#include "ReportTexts.h"
#include "RoutingTable.h"

#include <map>

std::vector<CRoutingTableReport::PortLine> CRoutingTableReport::PortLines(const CRoutingTable* table,
                                                                          int32_t base)
{
    std::map<int32_t, std::string> byPort;
    for (int n = 0; table && n < table->GetRouteCount(); ++n)
    {
        const CRouteEntry* entry = table->EntryAt(n);
        if (entry->Type != CRouteEntry::kPortRoute)
            continue;
        std::string& ids = byPort[entry->Port];
        if (!ids.empty())
            ids += ',';
        ids += FormatWordText(base, entry->DestID);
    }
    std::vector<PortLine> lines;
    for (auto& [port, ids] : byPort)
        lines.push_back({std::move(ids), std::to_string(port)});
    if (lines.empty())
        lines.push_back({"No routes", ""});
    return lines;
}

bool CRoutingTableReport::WriteTable(const std::string& portNumber, const CRoutingTable* table, int32_t base)
{
    if (!Expand("rth.htm", {{"PORTNUMBER", portNumber}, {"BASE", ReportTexts::BaseName(base)}}))
        return false;
    for (const PortLine& line : PortLines(table, base))
        if (!Expand("rtl.htm", {{"DESTIDS", line.destIds}, {"OUTPUTPORT", line.outputPort}}))
            return false;
    return Expand("rtf.htm");
}

bool CRoutingTableReport::WriteSwitch(const CPEPrimitive& sw, int32_t base)
{
    if (!Expand("peh.htm", {{"NODE", ReportTexts::Node(sw)},
                            {"COMMONNAME", EscapeHtml(sw.CommonName)},
                            {"DEVICEID", FormatWordText(base, sw.DeviceID)},
                            {"VENDORID", FormatWordText(base, sw.VendorID)},
                            {"MAXPORTS", std::to_string(sw.NumLocalPorts)},
                            {"RTFORMAT", ReportTexts::RoutingTableFormat(sw)},
                            {"COMMENT", EscapeHtml(sw.Comment)}}))
        return false;
    bool ok = true;
    if (!sw.HasPerPortRoutingTables)
        ok = WriteTable("**All**", sw.GetRoutingTable(0), base);
    else
        sw.ForEachRoutingTable([&](int slot, const CRoutingTable& table)
                               { ok = ok && WriteTable(std::to_string(slot), &table, base); });
    return ok && Expand("pef.htm");
}

bool CRoutingTableReport::Generate(const CPEList& pes)
{
    const int32_t base = GetDefaultBase();
    auto run = [&]
    {
        if (!Begin())
            return false;
        for (int i = 0; i < pes.GetCount(); ++i)
        {
            const CPEPrimitive& pe = *pes.GetAt(i);
            if (!pe.IsNull() && pe.IsSwitch() && !WriteSwitch(pe, base))
                return false;
        }
        return Finish();
    };
    return Done(run());
}
