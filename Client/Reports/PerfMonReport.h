#pragma once

#include "HtmlReport.h"
#include "PerfMonReportData.h"

#include <string>
#include <vector>

// A monitor's recorded samples: the PE and port it watched, then one table per data series of the time
// and value of each sample.
class CPerfMonReport : public CHtmlReport
{
public:
    CPerfMonReport() : CHtmlReport(ReportKindId::PerfMon) {}

    void SetMonitorName(const std::string& name) { m_monitorName = name; }
    void SetTarget(const CPEPrimitive* pe, int32_t port)
    {
        m_pe = pe;
        m_port = port;
    }
    void AddSeries(const std::string& caption, const CRecordedSeries& samples);
    bool Generate();

    // The monitor's Report button: a report of data with the map's name.
    static bool Write(const PerfMonReportData& data, const std::string& mapName);

private:
    struct Series
    {
        std::string caption;
        const CRecordedSeries* samples;
    };

    std::string m_monitorName;
    const CPEPrimitive* m_pe = nullptr;
    int32_t m_port = 0;
    std::vector<Series> m_series;
};
