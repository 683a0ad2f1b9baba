#include "MacroCommands.h"

#include "AutomationReference.h"
#include "CommandTable.h"
#include "DesktopOpener.h"
#include "MacroManager.h"
#include "NetworkModel.h"
#include "RioHal.h"
#include "ScriptRunDlg.h"
#include "ScriptSetupDlg.h"
#include "SettingsStore.h"
#include "SiblingProgram.h"
#include "UserPrompt.h"
#include "WatchItem.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>

namespace
{
bool SameMenus(const CMenuScriptList& a, const CMenuScriptList& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (!a.ElementAt(i)->SameSettings(*b.ElementAt(i)))
            return false;
    return true;
}

bool SameEvents(const CEventScriptList& a, const CEventScriptList& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (!(*a.ElementAt(i) == *b.ElementAt(i)))
            return false;
    return true;
}
} // namespace

CMacroCommands::CMacroCommands(QMainWindow* frame, CCommandTable& commands, CNetworkModel& model,
                               CRioHal& hal, CMacroManager& macros, Frame hooks)
    : QObject(frame), m_frame(frame), m_commands(commands), m_model(model), m_hal(hal), m_macros(macros),
      m_hooks(std::move(hooks))
{
    m_setupRunner = [](CScriptSetupDlg& dialog) { return dialog.exec() == QDialog::Accepted; };
    m_menuScripts.LoadFromRegistry();
    m_eventScripts.LoadFromRegistry();
    m_macros.SetMenuScriptList(&m_menuScripts, false);
    m_macros.SetEventScriptList(&m_eventScripts, false);
    m_macros.SetMenuScriptList(&m_model.MenuScripts, true);
    m_macros.SetEventScriptList(&m_model.EventScripts, true);
}

CMacroCommands::~CMacroCommands()
{
    m_macros.SetMenuScriptList(nullptr, false);
    m_macros.SetEventScriptList(nullptr, false);
    m_macros.SetMenuScriptList(nullptr, true);
    m_macros.SetEventScriptList(nullptr, true);
}

void CMacroCommands::Declare()
{
    m_commands.Add({.id = kManageScripts,
                    .text = "&Manage Scripts...",
                    .statusTip = "Bind script procedures to the Tools menu and to program events",
                    .enabled = WhenIdle([this] { return !m_macros.IsRunning(); }),
                    .handler = [this] { ManageScripts(); }});
    m_commands.Add({.id = kRunScript,
                    .text = "Run Script...",
                    .statusTip = "Run register accesses from a simple script against this PE",
                    .enabled = [this] { return m_model.ActivePEs.FindByID(m_hooks.contextPE()) != nullptr; },
                    .handler = [this] { OpenScriptWindow(nullptr); }});
    m_commands.Add({.id = kAutomationReference,
                    .text = "Automation Interface Reference",
                    .statusTip = "Open the reference of the automation interface for macros and programs",
                    .handler = [this] { OpenReference(); }});
}

QMenu* CMacroCommands::ToolsMenu() const
{
    for (QAction* top : m_frame->menuBar()->actions())
    {
        QString text = top->text();
        text.remove(text.indexOf(QLatin1Char('&')), text.contains(QLatin1Char('&')) ? 1 : 0);
        if (top->menu() && text.compare(QStringLiteral("tools"), Qt::CaseInsensitive) == 0)
            return top->menu();
    }
    return nullptr;
}

void CMacroCommands::MapChanged()
{
    if (!m_built || !SameMenus(m_builtMapMenus, m_model.MenuScripts))
        RebuildToolsMenu();
}

void CMacroCommands::RebuildToolsMenu()
{
    m_built = true;
    m_builtMapMenus = m_model.MenuScripts;
    QMenu* tools = ToolsMenu();
    for (int32_t id = CMacroManager::kLastToolsCommand; id >= CMacroManager::kFirstToolsCommand; --id)
        m_commands.Remove(id);
    // The macros follow the menu's own commands after a separator.
    MenuEntry items = MenuEntry::SubMenu("", {MenuEntry::Separator()});
    for (const auto& [id, text] : m_macros.AssignToolsCommands())
    {
        m_commands.Add({.id = id,
                        .text = QString::fromStdString(text),
                        .enabled = WhenIdle([this] { return !m_macros.IsRunning(); }),
                        .handler = [this, id] { m_macros.RunCommand(id); }});
        items.items.push_back(MenuEntry::Command(id));
    }
    if (tools)
        m_commands.AppendToMenu(tools, items);
}

void CMacroCommands::ManageScripts()
{
    CScriptSetupDlg dialog(m_frame);
    const CMenuScriptList mapMenus = m_model.MenuScripts;
    const CEventScriptList mapEvents = m_model.EventScripts;
    dialog.SetScriptLists(&m_menuScripts, &m_eventScripts, &m_model.MenuScripts, &m_model.EventScripts);
    if (!m_setupRunner(dialog))
        return;
    m_menuScripts.SaveToRegistry();
    m_eventScripts.SaveToRegistry();
    // The map's own scripts are stored with the map.
    if (!SameMenus(mapMenus, m_model.MenuScripts) || !SameEvents(mapEvents, m_model.EventScripts))
        m_model.Modified = true;
    RebuildToolsMenu();
}

CScriptRunDlg* CMacroCommands::OpenScriptWindow(CPEPrimitive* target, const std::string& script)
{
    if (!target)
        target = m_model.ActivePEs.FindByID(m_hooks.contextPE());
    if (!target)
        return nullptr;
    auto* window = new CScriptRunDlg(m_hal, m_frame);
    window->Logic().SetTarget(m_model.ActivePEs.GetConnectedHost(), target, &m_model.ActivePEs,
                              &m_model.ActiveConnections, m_hooks.connected);
    window->Logic().SetRefreshRegisterView(m_hooks.refreshRegisters);
    if (!script.empty())
        window->SetScript(script);
    window->show();
    return window;
}

void CMacroCommands::WatchTriggered(int32_t index)
{
    const CWatchItem* item = m_model.WatchList.GetAt(index);
    const CPEPrimitive* host = m_model.ActivePEs.GetConnectedHost();
    const CPEPrimitive* pe = item ? m_model.ActivePEs.FindByID(item->PEID) : nullptr;
    uint32_t destId = 0;
    uint32_t hopCount = 0;
    if (!pe || !host ||
        CRioHal::FindRouteToPE(*host, *pe, m_model.ActivePEs, m_model.ActiveConnections, destId, hopCount,
                               false) != 0)
        return;
    WatchTriggerValues values;
    values.itemNumber = index + 1;
    values.destId = destId;
    values.hopCount = uint8_t(hopCount);
    values.regOffset = uint32_t(item->RegOffset);
    values.regName = item->RegName;
    values.fieldName = item->BFName;
    values.peId = item->PEID;
    values.numBits = item->NumBits;
    values.lsb = item->LSB;
    values.msb = item->MSB;
    values.counter = item->Counter;
    values.updatePeriod = item->UpdatePeriod;
    values.oldValue = item->OldValue;
    values.newValue = item->NewValue;
    values.param1 = item->Param1;
    values.param2 = item->Param2;
    values.triggerCount = uint32_t(item->TriggerCount);
    m_macros.FireWatchTriggerEvent(values);
}

void CMacroCommands::OpenReference()
{
    std::string folder;
    ReadRegString("Directories", "AppDir", RunningProgramFolder(), folder, HIVE_MACHINE);
    if (folder.empty())
    {
        ShowMessage("Application directory not found.", MB_OK | MB_ICONERROR);
        return;
    }
    const std::string path = (std::filesystem::path(folder) / AutomationReference::kFileName).string();
    if (!std::filesystem::exists(path) || GetDesktopOpener().Open(path) <= 32)
        ShowMessage("Unable to open \"" + path + "\".", MB_OK | MB_ICONERROR);
}
