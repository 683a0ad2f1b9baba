#pragma once

#include <cstdint>

// The five kinds of HTML report: the title that names the report file, the "Directories" value that
// holds both its template folder (machine settings) and its output folder (user settings), and the prefix
// of its template fragments.
enum class ReportKindId : int32_t
{
    PE,
    PerfMon,
    Register,
    RoutingTable,
    WatchWindow,
};

struct ReportKind
{
    ReportKindId id;
    const char* title;
    const char* valueName;
    const char* prefix;
};

constexpr ReportKind kReportKinds[] = {
    {ReportKindId::PE, "PE Info Report", "PEReportDir", "per_"},
    {ReportKindId::PerfMon, "Performance Report", "PMReportDir", "pmr_"},
    {ReportKindId::Register, "Register Report", "RegReportDir", "rr_"},
    {ReportKindId::RoutingTable, "Routing Table Report", "RTReportDir", "rtr_"},
    {ReportKindId::WatchWindow, "Watch Window Report", "WWReportDir", "wwr_"},
};

constexpr const ReportKind& GetReportKind(ReportKindId id)
{
    return kReportKinds[static_cast<int32_t>(id)];
}
