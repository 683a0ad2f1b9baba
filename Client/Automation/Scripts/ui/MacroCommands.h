#pragma once

#include "EventScriptList.h"
#include "MenuScriptList.h"
#include "ScriptCommands.h"

#include <QObject>

#include <functional>
#include <string>

class CCommandTable;
class CMacroManager;
class CNetworkModel;
class CPEPrimitive;
class CRioHal;
class CScriptRunDlg;
class CScriptSetupDlg;
class CWatchItem;
class QMainWindow;
class QMenu;

// The main frame's macros: the global menu and event script lists it keeps (loaded from the settings
// at start), the Tools menu's macro commands, Manage Scripts, the simple-script window on a PE, the
// automation interface's reference, and the watch-trigger event.
class CMacroCommands : public QObject
{
    Q_OBJECT
public:
    static constexpr int32_t kManageScripts = ScriptCommand::kManageScripts;
    static constexpr int32_t kRunScript = ScriptCommand::kRunScript;
    static constexpr int32_t kAutomationReference = ScriptCommand::kAutomationReference;

    struct Frame
    {
        std::function<bool()> connected;
        std::function<int32_t()> contextPE; // the PE of the last context menu (-1: none)
        std::function<void()> refreshRegisters;
    };
    // Shows the dialog and says whether OK closed it (tests answer without a modal loop).
    using SetupRunner = std::function<bool(CScriptSetupDlg& dialog)>;

    // macros runs the scripts and hears of the lists; hal is what the script window's commands reach.
    CMacroCommands(QMainWindow* frame, CCommandTable& commands, CNetworkModel& model, CRioHal& hal,
                   CMacroManager& macros, Frame hooks);
    ~CMacroCommands() override;

    void Declare();
    // Replaces the Tools menu's macro items by one for each menu script, the global ones first.
    void RebuildToolsMenu();
    // The map may have changed (opened, new): the Tools menu follows its menu scripts.
    void MapChanged();
    // A modeless simple-script window on target (nullptr: the PE of the last context menu).
    CScriptRunDlg* OpenScriptWindow(CPEPrimitive* target, const std::string& script = {});
    // The watch window's item at index fired: its event script runs when a route reaches its PE.
    void WatchTriggered(int32_t index);
    void SetSetupRunner(SetupRunner runner) { m_setupRunner = std::move(runner); }
    void ManageScripts();

    CMenuScriptList& GlobalMenuScripts() { return m_menuScripts; }
    CEventScriptList& GlobalEventScripts() { return m_eventScripts; }

private:
    QMenu* ToolsMenu() const;
    void OpenReference();

    QMainWindow* m_frame;
    CCommandTable& m_commands;
    CNetworkModel& m_model;
    CRioHal& m_hal;
    CMacroManager& m_macros;
    Frame m_hooks;
    SetupRunner m_setupRunner;
    CMenuScriptList m_menuScripts;
    CEventScriptList m_eventScripts;
    CMenuScriptList m_builtMapMenus; // the map's menu scripts the Tools menu was last built from
    bool m_built = false;
};
