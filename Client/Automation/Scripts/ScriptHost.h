#pragma once

#include "ScriptEngine.h"

#include <memory>
#include <string>
#include <vector>

// Runs procedures of a script file in the engine of its language. A language without an engine here
// (VBScript) leaves the host empty: every later call fails and the error text says why.
class CScriptHost
{
public:
    static constexpr uint32_t kWithPosition = 2;
    static constexpr size_t kMaxErrorText = 256;
    // A script file is read whole; one larger than this is refused.
    static constexpr uintmax_t kMaxFileBytes = 4u << 20;

    // A host for JScript.
    CScriptHost();
    // A host for language, as SetLanguage leaves it.
    explicit CScriptHost(const std::string& language);
    ~CScriptHost();
    CScriptHost(const CScriptHost&) = delete;
    CScriptHost& operator=(const CScriptHost&) = delete;

    // Discards the loaded code.
    void SetLanguage(const std::string& language);
    const std::string& GetLanguage() const { return m_language; }
    bool LoadFile(const std::string& path);
    bool AddCode(const std::string& text, const std::string& fileName = {});
    const std::vector<std::string>& GetProcedures() const { return m_procedures; }
    bool Run(const std::string& procedure, const std::vector<ScriptValue>& arguments = {},
             ScriptValue* result = nullptr);
    // "Error:\t<description>", with "\nCol:\t<column>\nLine:\t<line>" when flags has kWithPosition.
    std::string GetErrorText(uint32_t flags) const;
    int32_t GetErrorLine() const { return m_error.line; }
    bool IsEmpty() const { return !m_engine; }

    // The language of a script file by its extension: "VBScript" for .vbs, "JScript" for .js, else empty.
    static std::string LanguageOfFile(const std::string& path);

private:
    void Fail(std::string description);

    std::unique_ptr<CScriptEngine> m_engine;
    std::string m_language;
    std::vector<std::string> m_procedures;
    ScriptError m_error;
};
