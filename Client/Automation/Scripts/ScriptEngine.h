#pragma once

#include "ScriptValue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The last failure a script engine reported: its description and where it happened (0 when the
// engine does not say).
struct ScriptError
{
    std::string description;
    int32_t line = 0;
    int32_t column = 0;
};

// A script language's engine: what the script host needs of it. An engine holds the code added to it
// until it is destroyed.
class CScriptEngine
{
public:
    virtual ~CScriptEngine() = default;
    // Adds code and runs its top level; false (with the error kept) when it does not compile or throws.
    virtual bool AddCode(const std::string& code, const std::string& fileName) = 0;
    // The procedures the code added so far defines, in the order of the source.
    virtual std::vector<std::string> Procedures() const = 0;
    // Calls a procedure with the arguments one by one; false (with the error kept) when it fails.
    virtual bool Run(const std::string& procedure, const std::vector<ScriptValue>& arguments,
                     ScriptValue& result) = 0;
    virtual ScriptError LastError() const = 0;
};

// Makes the engine of a language ("JScript", "VBScript"); nullptr when there is none for it.
using ScriptEngineFactory = std::function<std::unique_ptr<CScriptEngine>(const std::string& language)>;

// The factory in force; until a program installs one no language has an engine. Returns the one
// replaced.
ScriptEngineFactory SetScriptEngineFactory(ScriptEngineFactory factory);
std::unique_ptr<CScriptEngine> CreateScriptEngine(const std::string& language);
