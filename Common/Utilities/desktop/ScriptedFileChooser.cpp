/*
 * Replays queued paths and cancels in order while recording requests, and puts the earlier chooser
 * back on destruction, so nested instances must end in reverse order.
 */
#include "ScriptedFileChooser.h"

CScriptedFileChooser::CScriptedFileChooser() : m_previous(SetFileChooser(this)) {}

CScriptedFileChooser::~CScriptedFileChooser()
{
    SetFileChooser(m_previous);
}

bool CScriptedFileChooser::Choose(const FileChooserRequest& request, std::string& path)
{
    m_requests.push_back(request);
    // With the script used up the request is still recorded, and path keeps its value.
    if (m_answers.empty())
        return false;
    const std::optional<std::string> answer = m_answers.front();
    m_answers.pop_front();
    if (!answer)
        return false;
    path = *answer;
    return true;
}

void CScriptedFileChooser::QueuePath(const std::string& path)
{
    m_answers.push_back(path);
}

void CScriptedFileChooser::QueueCancel()
{
    m_answers.push_back(std::nullopt);
}
