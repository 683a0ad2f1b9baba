#pragma once

#include "ScriptCommand.h"

#include <cstdint>
#include <string>
#include <vector>

class CRioHal;
class CWorkingDlg;

// Runs initialisation commands through the target-access object, as a host endpoint replays them: the
// routes after an InitRT are collected into one table and written whole when another kind of command
// (or the end) comes.
class CScriptReplay
{
public:
    // Parses a script in the Tarnwick format; false with the 1-based number of the first bad line.
    static bool Parse(const std::string& text, std::vector<CScriptCommand>& commands, int32_t& badLine);

    explicit CScriptReplay(CRioHal& hal) : m_hal(hal) {}
    // 0, or the first non-zero status (TW_ERR_USER_ABORT when the window's Cancel was pressed).
    int32_t Run(const std::vector<CScriptCommand>& commands, CWorkingDlg* working = nullptr);

private:
    int32_t Step(const CScriptCommand& c);
    int32_t Flush();

    CRioHal& m_hal;
    bool m_collecting = false;
    CScriptCommand m_tableCommand;
    std::vector<CScriptCommand> m_routes;
};
