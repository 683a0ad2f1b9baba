#include "ScriptReplay.h"

#include "RioHal.h"
#include "RoutingTable.h"
#include "ScriptLineParser.h"
#include "StatusCodes.h"
#include "WorkingDlg.h"

#include <sstream>

namespace
{
constexpr uint8_t kLocalPort = 0;
constexpr uint32_t kPriority = 2;
constexpr uint32_t kStride = 4;
} // namespace

bool CScriptReplay::Parse(const std::string& text, std::vector<CScriptCommand>& commands, int32_t& badLine)
{
    std::istringstream lines(text);
    std::string line;
    for (int32_t number = 1; std::getline(lines, line); ++number)
    {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        CScriptCommand c;
        bool skip = false;
        if (!ParseScriptLine(line, c, skip))
        {
            badLine = number;
            return false;
        }
        if (!skip)
            commands.push_back(c);
    }
    return true;
}

int32_t CScriptReplay::Run(const std::vector<CScriptCommand>& commands, CWorkingDlg* working)
{
    m_collecting = false;
    m_routes.clear();
    if (working)
    {
        working->SetStatusText("Building EEPROM image...");
        working->SetProgressRange(1, 0, int32_t(commands.size()));
        working->AddDetailLine("Creating EEPROM image based upon your selections...\n");
    }
    for (const CScriptCommand& c : commands)
    {
        if (working)
        {
            working->StepProgress(1);
            if (working->Cancelled())
                return TW_ERR_USER_ABORT;
        }
        if (const int32_t status = Step(c); status != 0)
            return status;
    }
    return Flush();
}

int32_t CScriptReplay::Step(const CScriptCommand& c)
{
    if (c.op == CScriptCommand::kRoute && m_collecting)
    {
        m_routes.push_back(c);
        return 0;
    }
    if (c.op == CScriptCommand::kRoute)
        return m_hal.RouteAddEntry(c.vendorId, c.deviceId, kLocalPort, c.destId, c.hopCount, c.table,
                                   c.target, c.port, c.routeType, c.special);
    if (const int32_t status = Flush(); status != 0)
        return status;
    switch (c.op)
    {
    case CScriptCommand::kInitRT:
        m_collecting = true;
        m_tableCommand = c;
        return 0;
    case CScriptCommand::kSetDest:
        return m_hal.SetDeviceID(c.vendorId, c.deviceId, kLocalPort, c.destId, c.hopCount, &c.shortId,
                                 &c.longId);
    case CScriptCommand::kMaintW:
        return m_hal.MaintWrite(kLocalPort, c.destId, c.hopCount, c.offset, &c.value, 1, kStride, kPriority);
    case CScriptCommand::kSetSpeed:
        return m_hal.SetPortSpeedMHz(c.vendorId, c.deviceId, kLocalPort, c.destId, c.hopCount, c.port,
                                     c.speedMHz);
    }
    return 0;
}

int32_t CScriptReplay::Flush()
{
    if (!m_collecting)
        return 0;
    m_collecting = false;
    CRoutingTable table;
    for (const CScriptCommand& r : m_routes)
        table.SetRoute(r.target, r.port, int32_t(r.routeType), int32_t(r.special), true);
    m_routes.clear();
    const CScriptCommand& t = m_tableCommand;
    return m_hal.PutRoutingTable(t.vendorId, t.deviceId, kLocalPort, t.destId, t.hopCount, t.table, table,
                                 false);
}
