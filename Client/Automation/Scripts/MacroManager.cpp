#include "MacroManager.h"

#include "EventScriptList.h"
#include "MenuScriptList.h"
#include "ScriptEvents.h"
#include "ScriptHost.h"
#include "UserPrompt.h"

namespace
{
constexpr const char* kContainsErrors = "Script file contains errors.  Unable to run script.";
constexpr uint32_t kAllErrorDetails = 0xFFFF;

const CEventScriptItem* EnabledHandler(const CEventScriptList* list, int32_t eventId)
{
    if (!list)
        return nullptr;
    const CEventScriptItem* item = list->ElementAt(list->FindByEventId(eventId));
    return item && item->Enabled ? item : nullptr;
}
} // namespace

CMacroManager& CMacroManager::GetInstance()
{
    static CMacroManager instance;
    return instance;
}

void CMacroManager::SetMenuScriptList(CMenuScriptList* list, bool mapSpecific)
{
    m_menus[mapSpecific ? 1 : 0] = list;
}

void CMacroManager::SetEventScriptList(CEventScriptList* list, bool mapSpecific)
{
    m_events[mapSpecific ? 1 : 0] = list;
}

std::vector<std::pair<int32_t, std::string>> CMacroManager::AssignToolsCommands()
{
    std::vector<std::pair<int32_t, std::string>> commands;
    for (CMenuScriptList* list : m_menus)
        if (list)
            list->ClearCommandIds();
    int32_t next = kFirstToolsCommand;
    for (CMenuScriptList* list : m_menus)
        for (int i = 0; list && i < list->GetCount() && next <= kLastToolsCommand; ++i)
        {
            CMenuScriptItem& item = *list->ElementAt(i);
            item.CommandID = next++;
            commands.emplace_back(item.CommandID, item.MenuItemName);
        }
    return commands;
}

bool CMacroManager::RunCommand(int32_t commandId)
{
    if (commandId < kFirstToolsCommand || commandId > kLastToolsCommand)
        return false;
    for (CMenuScriptList* list : m_menus)
    {
        const CMenuScriptItem* item = list ? list->ElementAt(list->FindByCommandId(commandId)) : nullptr;
        if (item)
            return RunScript(item->ScriptFile, item->Language, item->MethodName, {});
    }
    return false;
}

bool CMacroManager::FireEvent(int32_t eventId, const std::vector<ScriptValue>& arguments)
{
    const CEventScriptItem* item = EnabledHandler(m_events[1], eventId);
    if (!item)
        item = EnabledHandler(m_events[0], eventId);
    return item && RunScript(item->ScriptFile, item->Language, item->MethodName, arguments);
}

bool CMacroManager::FireWatchTriggerEvent(const WatchTriggerValues& values)
{
    return FireEvent(ScriptEvents::kDidDetectWatchWindowEventTrigger, PackWatchTrigger(values));
}

std::vector<ScriptValue> CMacroManager::PackWatchTrigger(const WatchTriggerValues& v)
{
    return {v.itemNumber, v.destId,   v.hopCount, v.regOffset, v.regName,     v.fieldName,
            v.peId,       v.numBits,  v.lsb,      v.msb,       v.counter,     v.updatePeriod,
            v.oldValue,   v.newValue, v.param1,   v.param2,    v.triggerCount};
}

bool CMacroManager::RunScript(const std::string& file, const std::string& language, const std::string& method,
                              const std::vector<ScriptValue>& arguments)
{
    // The engine keeps the program's events flowing while a macro runs, so a second one could start
    // from inside the first.
    if (m_running)
        return false;
    m_running = true;
    bool ran = false;
    {
        CScriptHost host(language);
        if (!host.LoadFile(file))
            ShowMessage(kContainsErrors, MB_OK | MB_ICONERROR);
        else if (!(ran = host.Run(method, arguments)))
            ShowMessage(host.GetErrorText(kAllErrorDetails), MB_OK | MB_ICONERROR);
    }
    m_running = false;
    return ran;
}
