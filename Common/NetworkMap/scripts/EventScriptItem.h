#pragma once

#include <cstdint>
#include <string>

// A script run when a program event fires (connected, disconnected, discovery complete, watch trigger).
struct CEventScriptItem
{
    int32_t EventID = 0;
    std::string MethodName;
    std::string ScriptFile;
    std::string Language;
    bool Enabled = false;

    friend bool operator==(const CEventScriptItem&, const CEventScriptItem&) = default;
};
