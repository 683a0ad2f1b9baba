#include "ScriptHost.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "StringPrintf.h"

namespace
{
std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

CScriptHost::CScriptHost() : CScriptHost("JScript") {}

CScriptHost::CScriptHost(const std::string& language)
{
    SetLanguage(language);
}

CScriptHost::~CScriptHost() = default;

void CScriptHost::SetLanguage(const std::string& language)
{
    m_language = language;
    m_procedures.clear();
    m_error = {};
    m_engine = CreateScriptEngine(language);
}

void CScriptHost::Fail(std::string description)
{
    m_error = {std::move(description), 0, 0};
}

bool CScriptHost::LoadFile(const std::string& path)
{
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
    {
        Fail(StringPrintf("Unable to open '%s': %s", path.c_str(), error.message().c_str()));
        return false;
    }
    if (size > kMaxFileBytes)
    {
        Fail(StringPrintf("'%s' is too large for a script file.", path.c_str()));
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file)
    {
        Fail(StringPrintf("Unable to read '%s': %s", path.c_str(), std::strerror(errno)));
        return false;
    }
    return AddCode(text.str(), path);
}

bool CScriptHost::AddCode(const std::string& text, const std::string& fileName)
{
    if (!m_engine)
    {
        // There is no VBScript engine on Linux; the records stay so the settings and maps keep them.
        Fail(m_language == "VBScript"
                 ? "VBScript is not supported on this system; rewrite the macro in JScript (.js)."
                 : StringPrintf("There is no engine for the script language '%s'.", m_language.c_str()));
        return false;
    }
    const bool added = m_engine->AddCode(text, fileName);
    m_procedures = m_engine->Procedures();
    if (!added)
        m_error = m_engine->LastError();
    return added;
}

bool CScriptHost::Run(const std::string& procedure, const std::vector<ScriptValue>& arguments,
                      ScriptValue* result)
{
    if (!m_engine || procedure.empty())
    {
        if (!m_engine)
            Fail("The script is not loaded.");
        return false;
    }
    ScriptValue value;
    const bool ran = m_engine->Run(procedure, arguments, value);
    if (!ran)
        m_error = m_engine->LastError();
    else if (result)
        *result = std::move(value);
    return ran;
}

std::string CScriptHost::GetErrorText(uint32_t flags) const
{
    std::string text = "Error:\t" + m_error.description;
    if (flags & kWithPosition)
        text += StringPrintf("\nCol:\t%d\nLine:\t%d", m_error.column, m_error.line);
    if (text.size() > kMaxErrorText)
        text.resize(kMaxErrorText);
    return text;
}

std::string CScriptHost::LanguageOfFile(const std::string& path)
{
    const std::string extension = Lower(std::filesystem::path(path).extension().string());
    if (extension == ".vbs")
        return "VBScript";
    if (extension == ".js")
        return "JScript";
    return {};
}
