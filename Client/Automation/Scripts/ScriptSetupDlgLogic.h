#pragma once

#include "EventScriptList.h"
#include "MenuScriptList.h"

#include <memory>
#include <string>
#include <vector>

class CScriptHost;

// The "Manage Scripts" dialog's state and rules. It works on copies of the four lists (global and
// map-specific, menu and event) and on the script files it has loaded, each in a host of its own
// that lists the file's procedures; OK copies the lists back.
class CScriptSetupDlgLogic
{
public:
    static constexpr const char* kNotLoaded = "-[Contains errors. Not loaded.]";
    static constexpr const char* kFilter =
        "VB Scripts (*.vbs)|*.vbs|Java Scripts (*.js)|*.js|All Files|*.*||";

    struct Row
    {
        std::string columns[3];
    };

    CScriptSetupDlgLogic();
    ~CScriptSetupDlgLogic();

    void SetScriptLists(CMenuScriptList* globalMenus, CEventScriptList* globalEvents,
                        CMenuScriptList* mapMenus, CEventScriptList* mapEvents);
    // The script files loaded the last time, from the settings; none is reported as it loads.
    void RestoreScriptFiles();

    void SetMapSpecific(bool mapSpecific) { m_mapSpecific = mapSpecific; }
    bool IsMapSpecific() const { return m_mapSpecific; }
    std::string Title() const;

    // Script files (list box 2149).
    bool LoadScriptFile();
    // Loads path into its own host, in place when it is listed already; reports a failure when told.
    void AddScriptFile(const std::string& path, bool report);
    void RemoveScriptFile();
    void SelectScriptFile(int index);
    int SelectedScriptFile() const { return m_selectedFile; }
    std::vector<std::string> ScriptFileTexts() const;
    // The selected file's path and language, for the editor; false when none is selected.
    bool SelectedFile(std::string& path, std::string& language) const;
    const std::vector<std::string>& MenuProcedures() const { return m_menuProcedures; }
    const std::vector<std::string>& EventProcedures() const { return m_eventProcedures; }

    // Macros of the lists chosen by the radio buttons.
    void AddMenuMacro(const std::string& label, int procedure);
    void RemoveMenuMacro(int row);
    void AddEventMacro(int procedure);
    void RemoveEventMacro(int row);
    // A map's script is enabled only after the person agreed to the question that names its file.
    void ToggleEventMacro(int row);
    std::string EnableButtonText(int row) const;
    std::vector<Row> MenuRows() const;
    std::vector<Row> EventRows() const;

    // OK: stores the script-file names and copies the lists back.
    void Accept();

private:
    struct ScriptFile
    {
        std::string path;
        std::unique_ptr<CScriptHost> host; // null when the file did not load
    };

    CMenuScriptList& Menus() { return m_mapSpecific ? m_mapMenus : m_globalMenus; }
    const CMenuScriptList& Menus() const { return m_mapSpecific ? m_mapMenus : m_globalMenus; }
    CEventScriptList& Events() { return m_mapSpecific ? m_mapEvents : m_globalEvents; }
    const CEventScriptList& Events() const { return m_mapSpecific ? m_mapEvents : m_globalEvents; }
    const ScriptFile* Selected() const;

    CMenuScriptList* m_targets[2] = {};
    CEventScriptList* m_eventTargets[2] = {};
    CMenuScriptList m_globalMenus, m_mapMenus;
    CEventScriptList m_globalEvents, m_mapEvents;
    bool m_mapSpecific = false;
    std::vector<ScriptFile> m_files;
    int m_selectedFile = -1;
    std::vector<std::string> m_menuProcedures, m_eventProcedures;
};
