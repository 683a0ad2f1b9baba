#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CConnectionList;
class CPEList;
class CPEPrimitive;
class CRioHal;

// The simple-script window's state and rules: the PE it runs against, the script text and its file,
// the output of the last run, and the questions before a changed script is dropped.
class CScriptRunDlgLogic
{
public:
    static constexpr const char* kFilter = "Tarnwick Simple Script (*.txt)|*.txt||";

    explicit CScriptRunDlgLogic(CRioHal& hal);

    // connected tells whether the main frame is connected to the target.
    void SetTarget(CPEPrimitive* host, CPEPrimitive* target, const CPEList* pes, const CConnectionList* conns,
                   std::function<bool()> connected);
    CPEPrimitive* Target() const { return m_target; }
    // Puts text in the script box (it counts as a change) and clears the output.
    void SetScript(const std::string& text);
    // The person changed the script box.
    void ScriptEdited(const std::string& text);
    // Called after each run, to show the register values it read.
    void SetRefreshRegisterView(std::function<void()> refresh) { m_refresh = std::move(refresh); }

    // Go: runs the whole script; returns the index of the line that failed, or -1.
    int32_t Run();
    bool New();
    bool Open();
    bool Save();
    bool SaveAs();
    // Close: false when the person chose to keep the window.
    bool QueryClose() { return QuerySave(); }
    void ClearOutput() { m_output.clear(); }

    std::string Title() const;
    const std::string& Script() const { return m_script; }
    const std::string& Output() const { return m_output; }
    bool IsModified() const { return m_modified; }
    const std::string& FilePath() const { return m_path; }
    int32_t Warnings() const { return m_warnings; }

private:
    bool QuerySave();
    bool SaveTo(const std::string& path);
    bool FindRoute(uint32_t& destId, uint32_t& hopCount) const;

    CRioHal& m_hal;
    CPEPrimitive* m_host = nullptr;
    CPEPrimitive* m_target = nullptr;
    const CPEList* m_pes = nullptr;
    const CConnectionList* m_conns = nullptr;
    std::function<bool()> m_connected;
    std::function<void()> m_refresh;
    std::string m_path; // empty while "Untitled"
    std::string m_script;
    std::string m_output;
    bool m_modified = false;
    int32_t m_warnings = 0;
};
