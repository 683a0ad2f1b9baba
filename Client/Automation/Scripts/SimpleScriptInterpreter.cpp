#include "SimpleScriptInterpreter.h"

#include "FixedHex.h"
#include "PERegisterValueList.h"
#include "RioHal.h"
#include "StatusText.h"
#include "StringPrintf.h"

namespace
{
constexpr const char* kBlanks = " \t";

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t at = line.find_first_not_of(kBlanks);
    while (at != std::string::npos)
    {
        const size_t end = line.find_first_of(kBlanks, at);
        fields.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? end : line.find_first_not_of(kBlanks, end);
    }
    return fields;
}
} // namespace

CSimpleScriptInterpreter::CSimpleScriptInterpreter(CRioHal& hal, uint32_t destId, uint8_t hopCount,
                                                   CPERegisterValueList* values)
    : m_hal(hal), m_destId(destId), m_hopCount(hopCount), m_values(values)
{
}

std::vector<std::string> CSimpleScriptInterpreter::SplitLines(const std::string& script)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= script.size())
    {
        const size_t end = script.find('\n', start);
        std::string line = script.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

bool CSimpleScriptInterpreter::ParseField(const std::string& field, uint32_t allOnes, uint32_t& value)
{
    if (field == "-1")
    {
        value = allOnes;
        return true;
    }
    std::string digits = field;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.erase(0, 2);
    uint32_t parsed = 0;
    if (!ParseFixedHex(digits, parsed))
        return false;
    value = parsed;
    return true;
}

CSimpleScriptInterpreter::Outcome CSimpleScriptInterpreter::Run(const std::string& script)
{
    m_outcome = {};
    const std::vector<std::string> lines = SplitLines(script);
    for (size_t i = 0; i < lines.size(); ++i)
        if (!RunLine(lines[i].substr(0, kMaxLine)))
        {
            m_outcome.failedLine = int32_t(i);
            m_outcome.output +=
                StringPrintf(">>>>>>>>Script aborted with 1 error and %d warnings.\r\n", m_outcome.warnings);
            return m_outcome;
        }
    m_outcome.output +=
        StringPrintf("\r\nScript completed with 0 errors and %d warnings.\r\n", m_outcome.warnings);
    return m_outcome;
}

void CSimpleScriptInterpreter::Warn(const std::string& text)
{
    m_outcome.output += ">>>>>>>>Warning: " + text + "\r\n";
    ++m_outcome.warnings;
}

bool CSimpleScriptInterpreter::RunLine(const std::string& line)
{
    std::string& out = m_outcome.output;
    out += line + "\r\n";
    const std::vector<std::string> fields = Fields(line);
    if (fields.empty() || fields[0].rfind("//", 0) == 0)
        return true;
    const std::string& command = fields[0];
    if (command != "W" && command != "w" && command != "r")
    {
        Warn("Unrecognized command ignored");
        return true;
    }
    uint32_t offset = 0;
    if (fields.size() < 2 || !ParseField(fields[1], kMaxOffset, offset) || offset > kMaxOffset)
    {
        out += ">>>>>>>>Invalid or missing address field.\r\n";
        return false;
    }
    if (offset & 3)
    {
        offset &= ~3u;
        Warn(StringPrintf("Address not 32-bit aligned.  Used %X instead.", offset));
    }
    if (command == "r")
    {
        uint32_t value = 0;
        if (!Read(offset, "Read failed.", value))
            return false;
        out += StringPrintf("        /*0x%08X 0x%08X*/\r\n", offset, value);
        return true;
    }
    return Write(offset, fields, command == "w");
}

bool CSimpleScriptInterpreter::Write(uint32_t offset, const std::vector<std::string>& fields, bool report)
{
    std::string& out = m_outcome.output;
    uint32_t data = 0;
    if (fields.size() < 3 || !ParseField(fields[2], 0xFFFFFFFF, data))
    {
        out += ">>>>>>>>Invalid or missing data field.\r\n";
        return false;
    }
    if (const int32_t status = m_hal.MaintWrite(0, m_destId, m_hopCount, offset, &data, 1, 4, kPriority);
        status != 0)
    {
        out += StringPrintf(">>>>>>>>Write failed.  Error: '%s'\r\n", StatusCodeToText(status).c_str());
        return false;
    }
    uint32_t value = 0;
    // A write whose read-back failed is not known to have taken: the line fails.
    if (!Read(offset, "Readback failed.", value))
        return false;
    if (report)
        out += StringPrintf("        /*read back: 0x%08X 0x%08X*/\r\n", offset, value);
    return true;
}

bool CSimpleScriptInterpreter::Read(uint32_t offset, const char* failure, uint32_t& value)
{
    if (const int32_t status = m_hal.MaintRead(0, m_destId, m_hopCount, offset, &value, 1, 4, kPriority);
        status != 0)
    {
        m_outcome.output +=
            StringPrintf(">>>>>>>>%s  Error: '%s'\r\n", failure, StatusCodeToText(status).c_str());
        return false;
    }
    Remember(offset, value);
    return true;
}

void CSimpleScriptInterpreter::Remember(uint32_t offset, uint32_t value)
{
    if (CPERegisterValue* entry = m_values ? m_values->FindByOffset(offset) : nullptr)
    {
        entry->Value = value;
        entry->Modified = false;
    }
}
