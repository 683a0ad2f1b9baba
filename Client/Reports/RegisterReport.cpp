#include "RegisterReport.h"

#include "HtmlText.h"
#include "NumberNotation.h"
#include "OpenRegisterEntry.h"
#include "PEPrimitive.h"
#include "PERegisterValue.h"
#include "Register.h"
#include "ReportTexts.h"
#include "StringPrintf.h"

namespace
{
constexpr std::string_view kBitsNames[] = {"BFBITS_A", "BFBITS_B", "BFBITS_C", "BFBITS_D"};
constexpr std::string_view kNameNames[] = {"BFNAME_A", "BFNAME_B", "BFNAME_C", "BFNAME_D"};
constexpr std::string_view kDataNames[] = {"BFDATA_A", "BFDATA_B", "BFDATA_C", "BFDATA_D"};

bool HasDestID(const CPEPrimitive& pe)
{
    return (pe.TypeFlags & (CPEPrimitive::kBridge | CPEPrimitive::kMemory | CPEPrimitive::kProcessor)) != 0;
}
} // namespace

std::vector<RegisterReportEntry> CRegisterReport::EntriesFrom(const std::vector<OpenRegisterEntry>& open)
{
    std::vector<RegisterReportEntry> entries;
    for (const OpenRegisterEntry& e : open)
    {
        const CPERegisterValue* value = e.StoredValue();
        if (!value || !e.Register || !e.PE)
            continue;
        RegisterReportEntry entry{
            e.PE, e.DisplayName(), StringPrintf("Offset: 0x%x", unsigned{e.Offset}), {}};
        std::vector<std::string> ranges, names, values;
        e.Register->GetBitFieldTexts(value->Value, ranges, names, values);
        for (size_t i = 0; i < ranges.size() && i < names.size() && i < values.size(); ++i)
            entry.fields.push_back({ranges[i], names[i], values[i]});
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool CRegisterReport::WritePE(const CPEPrimitive& pe, int32_t base)
{
    std::string icon;
    return CopyIcon(pe, icon) &&
           Expand("rpe.htm", {{"NODE", ReportTexts::Node(pe)},
                              {"TYPE", EscapeHtml(pe.GetTypeText())},
                              {"ICON", icon},
                              {"COMMONNAME", EscapeHtml(pe.CommonName)},
                              {"DESTID", HasDestID(pe) ? FormatWordText(base, pe.GetDestID())
                                                       : std::string(ReportTexts::kEmptyCell)}});
}

bool CRegisterReport::WriteRegister(const RegisterReportEntry& entry)
{
    if (!Expand("regh.htm"))
        return false;
    const size_t rows = std::max<size_t>(1, (entry.fields.size() + kFieldsPerRow - 1) / kFieldsPerRow);
    for (size_t row = 0; row < rows; ++row)
    {
        const bool first = row == 0;
        Fields titles{{"REG_NAME_TITLE", first ? "Register Name" : ReportTexts::kEmptyCell},
                      {"REG_OFFSET_TITLE", first ? "Offset" : ReportTexts::kEmptyCell}};
        Fields line{{"REGNAME", first ? EscapeHtml(entry.name) : ReportTexts::kEmptyCell},
                    {"OFFSET", first ? EscapeHtml(entry.offsetText) : ReportTexts::kEmptyCell}};
        for (size_t slot = 0; slot < kFieldsPerRow; ++slot)
        {
            const size_t index = row * kFieldsPerRow + slot;
            const RegisterReportEntry::Field* field =
                index < entry.fields.size() ? &entry.fields[index] : nullptr;
            auto text = [field](const std::string RegisterReportEntry::Field::*member)
            { return field ? EscapeHtml(field->*member) : std::string(ReportTexts::kEmptyCell); };
            titles.push_back({kBitsNames[slot], text(&RegisterReportEntry::Field::bits)});
            line.push_back({kNameNames[slot], text(&RegisterReportEntry::Field::name)});
            line.push_back({kDataNames[slot], text(&RegisterReportEntry::Field::value)});
        }
        if (!Expand("rth.htm", titles) || !Expand("rtl.htm", line))
            return false;
    }
    return Expand("rtf.htm");
}

bool CRegisterReport::Generate(const std::vector<RegisterReportEntry>& entries, int32_t base)
{
    auto run = [&]
    {
        if (!Begin())
            return false;
        const CPEPrimitive* current = nullptr;
        for (const RegisterReportEntry& entry : entries)
        {
            if (entry.pe != current && entry.pe && !WritePE(*entry.pe, base))
                return false;
            current = entry.pe;
            if (!WriteRegister(entry))
                return false;
        }
        return Finish();
    };
    return Done(run());
}
