#pragma once

#include "HtmlReport.h"
#include "RegisterReportEntry.h"

#include <vector>

struct OpenRegisterEntry;

// Register values as the register editor shows them: per PE its identity, then per register its fields
// laid out four to a row.
class CRegisterReport : public CHtmlReport
{
public:
    static constexpr size_t kFieldsPerRow = 4;

    CRegisterReport() : CHtmlReport(ReportKindId::Register) {}

    bool Generate(const std::vector<RegisterReportEntry>& entries, int32_t base);

    // The editor's open registers that hold a value, in its order: name (with the set name), "Offset:
    // 0x%x" and the field texts of the stored value.
    static std::vector<RegisterReportEntry> EntriesFrom(const std::vector<OpenRegisterEntry>& open);

private:
    bool WritePE(const CPEPrimitive& pe, int32_t base);
    bool WriteRegister(const RegisterReportEntry& entry);
};
