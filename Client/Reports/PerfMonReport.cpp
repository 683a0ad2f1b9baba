#include "PerfMonReport.h"

#include "HtmlText.h"
#include "NumberNotation.h"
#include "PEPrimitive.h"
#include "ReportTexts.h"
#include "StringPrintf.h"

void CPerfMonReport::AddSeries(const std::string& caption, const CRecordedSeries& samples)
{
    m_series.push_back({caption, &samples});
}

bool CPerfMonReport::Generate()
{
    const int base = GetDefaultBase();
    auto run = [&]
    {
        if (!m_pe)
            return Fail("No PE to report on.");
        std::string icon;
        if (!Begin() || !CopyIcon(*m_pe, icon) ||
            !Expand("pmh.htm", {{"NODE", ReportTexts::Node(*m_pe)},
                                {"TYPE", EscapeHtml(m_pe->GetTypeText())},
                                {"ICON", icon},
                                {"COMMONNAME", EscapeHtml(m_pe->CommonName)},
                                {"DESTID", FormatWordText(base, m_pe->GetDestID())},
                                {"DEVICEID", FormatWordText(base, m_pe->DeviceID)},
                                {"VENDORID", FormatWordText(base, m_pe->VendorID)},
                                {"MONITORPORT", std::to_string(m_port)},
                                {"PERFMONTYP", EscapeHtml(m_monitorName)}}))
            return false;
        for (const Series& series : m_series)
        {
            if (!Expand("th.htm", {{"TABLETITLE", EscapeHtml(series.caption)}}))
                return false;
            for (const CRecordedSeries::Record& r : series.samples->Records())
                if (!Expand("tl.htm", {{"SAMPLETIME", EscapeHtml(r.label)},
                                       {"SAMPLEDATA", StringPrintf("%.1f", r.value)}}))
                    return false;
            if (!Expand("tf.htm"))
                return false;
        }
        return Finish();
    };
    return Done(run());
}

bool CPerfMonReport::Write(const PerfMonReportData& data, const std::string& mapName)
{
    CPerfMonReport report;
    report.SetMapName(mapName);
    report.SetMonitorName(data.monitorName);
    report.SetTarget(data.pe, data.port);
    for (const PerfMonReportData::Series& s : data.series)
        if (s.samples)
            report.AddSeries(s.caption, *s.samples);
    return report.Generate();
}
