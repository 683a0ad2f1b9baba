#pragma once

#include "HtmlReport.h"

class CPEList;

// The PE report of a map: one entry per PE but the Null PEs, with its identity, ports, routing-table
// format and validation status.
class CPEReport : public CHtmlReport
{
public:
    CPEReport() : CHtmlReport(ReportKindId::PE) {}

    bool Generate(const CPEList& pes);
    // "PE - <status>" and "<br>Port n - <status>" for every port.
    static std::string StatusText(CPEPrimitive& pe);
};
