#include "ScriptEditorDlgLogic.h"

#include "SafeFile.h"
#include "ScriptHost.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

CScriptEditorDlgLogic::CScriptEditorDlgLogic(std::string path, std::string language)
    : m_path(std::move(path)), m_language(std::move(language))
{
}

bool CScriptEditorDlgLogic::Open()
{
    m_text.clear();
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(m_path, error);
    if (!error && size > CScriptHost::kMaxFileBytes)
        error = std::make_error_code(std::errc::file_too_large);
    std::ifstream file;
    if (!error)
    {
        file.open(m_path, std::ios::binary);
        if (!file)
            error = std::error_code(errno, std::generic_category());
    }
    if (error)
    {
        ShowMessage(StringPrintf("Unable to open file '%s'\n\n%s", m_path.c_str(), error.message().c_str()),
                    MB_OK | MB_ICONERROR);
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    m_text = text.str();
    return true;
}

bool CScriptEditorDlgLogic::Save(const std::string& text)
{
    if (const int error = WriteFileSafely(m_path, text); error != 0)
    {
        ShowMessage(StringPrintf("Unable to save file '%s'\n\n%s", m_path.c_str(), std::strerror(error)),
                    MB_OK | MB_ICONERROR);
        return false;
    }
    m_text = text;
    return true;
}

int32_t CScriptEditorDlgLogic::Check(const std::string& text, std::string& errorText) const
{
    CScriptHost host(m_language);
    if (host.AddCode(text, m_path))
        return 0;
    errorText = host.GetErrorText(0xFFFF);
    return std::max<int32_t>(host.GetErrorLine(), 1);
}
