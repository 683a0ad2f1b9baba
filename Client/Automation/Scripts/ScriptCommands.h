#pragma once

#include <cstdint>

// The command ids of the macros: Manage Scripts in the Tools menu, the simple-script window on the PE
// menu, the automation reference in the Help menu. Macros and plug-ins name commands by number.
namespace ScriptCommand
{
constexpr int32_t kManageScripts = 34057;
constexpr int32_t kRunScript = 33115;
constexpr int32_t kAutomationReference = 33018;
} // namespace ScriptCommand
