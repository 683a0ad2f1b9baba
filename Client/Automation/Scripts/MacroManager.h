#pragma once

#include "ScriptValue.h"
#include "WatchTriggerValues.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CEventScriptList;
class CMenuScriptList;

// Runs the macros bound to the Tools menu's commands and to program events. The main frame hands it
// the global lists it keeps and the map's own lists; it owns none of them. One macro runs at a time:
// an event that fires while a macro runs (a watch trigger during a long macro) is not run.
class CMacroManager
{
public:
    static constexpr int32_t kFirstToolsCommand = 34030;
    static constexpr int32_t kLastToolsCommand = 34049;
    static constexpr int32_t kWatchTriggerArguments = 17;

    static CMacroManager& GetInstance();

    void SetMenuScriptList(CMenuScriptList* list, bool mapSpecific);
    void SetEventScriptList(CEventScriptList* list, bool mapSpecific);

    // Gives the menu items their Tools-menu commands, the global list's first, while ids last; returns
    // each command with its text in menu order.
    std::vector<std::pair<int32_t, std::string>> AssignToolsCommands();
    // Runs the item bound to commandId (the global list is searched first); false when none ran.
    bool RunCommand(int32_t commandId);
    // A map's enabled handler for the event wins, else the global enabled one; true when a script ran
    // and succeeded.
    bool FireEvent(int32_t eventId, const std::vector<ScriptValue>& arguments = {});
    bool FireWatchTriggerEvent(const WatchTriggerValues& values);
    static std::vector<ScriptValue> PackWatchTrigger(const WatchTriggerValues& values);

    bool IsRunning() const { return m_running; }

private:
    CMacroManager() = default;
    bool RunScript(const std::string& file, const std::string& language, const std::string& method,
                   const std::vector<ScriptValue>& arguments);

    CMenuScriptList* m_menus[2] = {};   // global, map-specific
    CEventScriptList* m_events[2] = {}; // global, map-specific
    bool m_running = false;
};
