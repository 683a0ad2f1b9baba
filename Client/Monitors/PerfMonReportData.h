#pragma once

#include "RecordedSeries.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CPEPrimitive;

// What a monitor hands to the performance-monitor report when its Report button is pressed: the
// monitor's name, the PE and port it watched and each recorded series under its caption.
struct PerfMonReportData
{
    struct Series
    {
        std::string caption;
        const CRecordedSeries* samples = nullptr;
    };

    std::string monitorName; // "Throughput Monitor", "Traffic Efficiency Monitor"
    const CPEPrimitive* pe = nullptr;
    int32_t port = 0;
    std::vector<Series> series;
};

// Writes the report (the HTML reports install one); monitors without one offer no Report button.
using PerfMonReportWriter = std::function<void(const PerfMonReportData&)>;
