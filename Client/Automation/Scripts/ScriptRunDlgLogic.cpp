#include "ScriptRunDlgLogic.h"

#include "FileChooser.h"
#include "PEPrimitive.h"
#include "RioHal.h"
#include "RouteFinder.h"
#include "SafeFile.h"
#include "SimpleScriptInterpreter.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// A simple script is a short text; anything larger is not one.
constexpr uintmax_t kMaxScriptBytes = 4u << 20;

bool ReadText(const std::string& path, std::string& text, int& error)
{
    std::error_code code;
    const uintmax_t size = std::filesystem::file_size(path, code);
    if (code || size > kMaxScriptBytes)
    {
        error = code ? code.value() : EFBIG;
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    if (!file && size > 0)
    {
        error = errno;
        return false;
    }
    text = contents.str();
    return true;
}
} // namespace

CScriptRunDlgLogic::CScriptRunDlgLogic(CRioHal& hal) : m_hal(hal) {}

void CScriptRunDlgLogic::SetTarget(CPEPrimitive* host, CPEPrimitive* target, const CPEList* pes,
                                   const CConnectionList* conns, std::function<bool()> connected)
{
    m_host = host;
    m_target = target;
    m_pes = pes;
    m_conns = conns;
    m_connected = std::move(connected);
}

void CScriptRunDlgLogic::SetScript(const std::string& text)
{
    m_script = text;
    m_output.clear();
    m_modified = true;
}

void CScriptRunDlgLogic::ScriptEdited(const std::string& text)
{
    // The box shows lines, without the carriage returns a file or the recorder may have brought.
    auto withoutReturns = [](std::string t)
    {
        std::erase(t, '\r');
        return t;
    };
    if (withoutReturns(text) == withoutReturns(m_script))
        return;
    m_script = text;
    m_modified = true;
}

std::string CScriptRunDlgLogic::Title() const
{
    const std::string name = m_path.empty() ? "Untitled" : std::filesystem::path(m_path).filename().string();
    // The node number is the one the map shows (ID + 1).
    return StringPrintf("Script - %s%s - Target Node %d", name.c_str(), m_modified ? "*" : "",
                        m_target ? m_target->GetID() + 1 : 0);
}

bool CScriptRunDlgLogic::FindRoute(uint32_t& destId, uint32_t& hopCount) const
{
    CRouteFinder route;
    if (m_host && m_target && m_pes && m_conns &&
        CRioHal::FindRouteToPE(*m_host, *m_target, *m_pes, *m_conns, destId, hopCount, false, &route) == 0)
        return true;
    std::string text;
    route.Format(text);
    GetUserPrompt().MessageBox(
        StringPrintf("Unable to determine route to target device.\n\n%s", text.c_str()), "Tarnwick",
        MB_OK | MB_ICONERROR);
    return false;
}

int32_t CScriptRunDlgLogic::Run()
{
    if (!m_connected || !m_connected())
    {
        GetUserPrompt().MessageBox("Tarnwick must be connected to the target.", "Error: Cannot run script.",
                                   MB_OK | MB_ICONERROR);
        return -1;
    }
    uint32_t destId = 0;
    uint32_t hopCount = 0;
    if (!FindRoute(destId, hopCount))
        return -1;
    CSimpleScriptInterpreter interpreter(m_hal, destId, uint8_t(hopCount), &m_target->RegisterValues);
    CSimpleScriptInterpreter::Outcome outcome = interpreter.Run(m_script);
    m_output = std::move(outcome.output);
    m_warnings = outcome.warnings;
    if (m_refresh)
        m_refresh();
    return outcome.failedLine;
}

bool CScriptRunDlgLogic::QuerySave()
{
    if (!m_modified)
        return true;
    const int32_t answer =
        GetUserPrompt().MessageBox("The script has been modified.\r\n\r\nDo you want to save the changes?",
                                   "Tarnwick", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    return answer != IDYES || Save();
}

bool CScriptRunDlgLogic::New()
{
    if (!QuerySave())
        return false;
    m_path.clear();
    m_script.clear();
    m_output.clear();
    m_modified = false;
    return true;
}

bool CScriptRunDlgLogic::Open()
{
    if (!QuerySave())
        return false;
    FileChooserRequest request;
    request.filter = kFilter;
    request.defaultExtension = "txt";
    request.initialPath = m_path;
    std::string path;
    if (!GetFileChooser().Choose(request, path))
        return false;
    std::string text;
    int error = 0;
    if (!ReadText(path, text, error))
    {
        GetUserPrompt().MessageBox(
            StringPrintf("Unable to open script file %s, error %d", path.c_str(), error), "Tarnwick",
            MB_OK | MB_ICONERROR);
        return false;
    }
    m_path = path;
    m_script = std::move(text);
    m_output.clear();
    m_modified = false;
    return true;
}

bool CScriptRunDlgLogic::Save()
{
    return m_path.empty() ? SaveAs() : SaveTo(m_path);
}

bool CScriptRunDlgLogic::SaveAs()
{
    FileChooserRequest request;
    request.filter = kFilter;
    request.defaultExtension = "txt";
    request.initialPath = m_path;
    request.save = true;
    std::string path;
    return GetFileChooser().Choose(request, path) && SaveTo(path);
}

bool CScriptRunDlgLogic::SaveTo(const std::string& path)
{
    if (const int error = WriteFileSafely(path, m_script); error != 0)
    {
        GetUserPrompt().MessageBox(
            StringPrintf("Unable to save script file %s, error %d", path.c_str(), error), "Tarnwick",
            MB_OK | MB_ICONERROR);
        return false;
    }
    m_path = path;
    m_modified = false;
    return true;
}
