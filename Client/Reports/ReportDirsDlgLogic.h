#pragma once

#include "ReportKind.h"

#include <array>
#include <cstdint>
#include <string>

// The Report Directory Locations dialog: the output folder of each kind of report, shown from the user's
// settings (or the default under the documents folder), chosen by typing or through a folder chooser,
// and stored on OK trimmed and ending in one "/".
class CReportDirsDlgLogic
{
public:
    struct Row
    {
        ReportKindId kind;
        int32_t editId;
        int32_t browseId;
        const char* label;
        const char* browseTitle;
        const char* saveFailure;
    };
    static constexpr std::array<Row, 5> kRows = {{
        {ReportKindId::PE, 1261, 1262, "PE Reports:", "Choose a directory for PE Reports",
         "Unable to save PE Reports directory name in registry."},
        {ReportKindId::PerfMon, 1263, 1264,
         "Performance Monitor Reports:", "Choose a directory for Performance Monitor Reports",
         "Unable to save Performance Monitor reports directory name in registry."},
        {ReportKindId::Register, 1265, 1266, "Register Reports:", "Choose a directory for Register Reports",
         "Unable to save Register Reports directory name in registry."},
        {ReportKindId::RoutingTable, 1267, 1268,
         "Routing Table Reports:", "Choose a directory for Routing Table Reports",
         "Unable to save Routing Table Reports directory name in registry."},
        {ReportKindId::WatchWindow, 1269, 1270,
         "Watch Window Reports:", "Choose a directory for Watch Window Reports",
         "Unable to save Watch Window Reports directory name in registry."},
    }};

    CReportDirsDlgLogic();

    const std::string& Path(size_t row) const { return m_paths.at(row); }
    void SetPath(size_t row, std::string path) { m_paths.at(row) = std::move(path); }
    // The folder chooser, starting at the row's folder; true when one was chosen.
    bool Browse(size_t row);
    // Stores every path; a failed store shows its message and leaves the dialog open (false).
    bool Apply();

private:
    std::array<std::string, kRows.size()> m_paths;
};
