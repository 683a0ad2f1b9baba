#pragma once

#include "HtmlReport.h"

#include <string>
#include <vector>

class CPEList;
class CRoutingTable;

// The routing tables of a map's switches: per switch its identity, then each table (the shared one, or
// one per input port) as lines of the destination IDs routed to each output port.
class CRoutingTableReport : public CHtmlReport
{
public:
    CRoutingTableReport() : CHtmlReport(ReportKindId::RoutingTable) {}

    bool Generate(const CPEList& pes);

    struct PortLine
    {
        std::string destIds; // joined by ","
        std::string outputPort;
    };
    // The port routes of a table by output port in ascending order; "No routes" for a table without any.
    static std::vector<PortLine> PortLines(const CRoutingTable* table, int32_t base);

private:
    bool WriteSwitch(const CPEPrimitive& sw, int32_t base);
    bool WriteTable(const std::string& portNumber, const CRoutingTable* table, int32_t base);
};
