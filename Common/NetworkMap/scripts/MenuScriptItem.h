#pragma once

#include <cstdint>
#include <string>

// A script bound to an entry of the Tools menu.
struct CMenuScriptItem
{
    std::string MenuItemName;
    std::string MethodName;
    std::string ScriptFile;
    std::string Language;  // "JScript" or "VBScript"
    int32_t CommandID = 0; // assigned while the menu is built

    bool SameSettings(const CMenuScriptItem& o) const
    {
        return MenuItemName == o.MenuItemName && MethodName == o.MethodName && ScriptFile == o.ScriptFile &&
               Language == o.Language;
    }
};
