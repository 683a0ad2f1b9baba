#include "RoutingTableReport.h"

#include "HtmlText.h"
#include "NumberNotation.h"
#include "PEList.h"
#include "PEPrimitive.h"
#include "ReportTexts.h"
#include "RoutingTable.h"

#include <array>
#include <cstring>

namespace
{
// The text of one ID in base 16 (the common case) written in place: a table of thousands of IDs is most
// of a large report's work.
constexpr size_t kHexWordChars = 5;
void PutHexWord(char* out, uint16_t value)
{
    static const std::array<char, 512> kPairs = []
    {
        std::array<char, 512> pairs{};
        for (int i = 0; i < 256; ++i)
        {
            pairs[2 * i] = "0123456789ABCDEF"[i >> 4];
            pairs[2 * i + 1] = "0123456789ABCDEF"[i & 0xF];
        }
        return pairs;
    }();
    std::memcpy(out, &kPairs[2 * (value >> 8)], 2);
    std::memcpy(out + 2, &kPairs[2 * (value & 0xFF)], 2);
    out[4] = 'h';
}

// The IDs joined by ",".
std::string JoinIDs(const uint16_t* ids, size_t count, int32_t base)
{
    std::string text;
    if (base != 16)
    {
        for (size_t i = 0; i < count; ++i)
            text.append(i ? "," : "").append(FormatWordText(base, ids[i]));
        return text;
    }
    text.resize(count * (kHexWordChars + 1) - 1, ',');
    for (size_t i = 0; i < count; ++i)
        PutHexWord(text.data() + i * (kHexWordChars + 1), ids[i]);
    return text;
}
} // namespace

std::vector<CRoutingTableReport::PortLine> CRoutingTableReport::PortLines(const CRoutingTable* table,
                                                                          int32_t base)
{
    // The IDs grouped by output port (a counting sort keeps them ascending within each port).
    std::vector<std::pair<uint8_t, uint16_t>> routes;
    const int count = table ? table->GetRouteCount() : 0;
    routes.reserve(static_cast<size_t>(count));
    std::array<uint32_t, 257> first{};
    for (int n = 0; n < count; ++n)
        if (const CRouteEntry* e = table->EntryAt(n); e->Type == CRouteEntry::kPortRoute)
        {
            routes.emplace_back(e->Port, e->DestID);
            ++first[e->Port + 1u];
        }
    for (size_t port = 1; port < first.size(); ++port)
        first[port] += first[port - 1];
    std::vector<uint16_t> ids(routes.size());
    std::array<uint32_t, 257> next = first;
    for (const auto& [port, id] : routes)
        ids[next[port]++] = id;
    std::vector<PortLine> lines;
    for (uint32_t port = 0; port < 256; ++port)
    {
        if (first[port] == first[port + 1])
            continue;
        lines.push_back(
            {JoinIDs(ids.data() + first[port], first[port + 1] - first[port], base), std::to_string(port)});
    }
    if (lines.empty())
        lines.push_back({"No routes", ""});
    return lines;
}

bool CRoutingTableReport::WriteTable(const std::string& portNumber, const CRoutingTable* table, int32_t base)
{
    if (!Expand("rth.htm", {{"PORTNUMBER", portNumber}, {"BASE", ReportTexts::BaseName(base)}}))
        return false;
    for (PortLine& line : PortLines(table, base))
        if (!Expand("rtl.htm",
                    {{"DESTIDS", std::move(line.destIds)}, {"OUTPUTPORT", std::move(line.outputPort)}}))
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
