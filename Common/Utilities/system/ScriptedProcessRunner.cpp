#include "ScriptedProcessRunner.h"

CScriptedProcessRunner::CScriptedProcessRunner() : m_previous(SetProcessRunner(this)) {}

CScriptedProcessRunner::~CScriptedProcessRunner()
{
    SetProcessRunner(m_previous);
}

ProcessResult CScriptedProcessRunner::Run(const ProcessRequest& request)
{
    m_requests.push_back(request);
    if (m_results.empty())
        return {};
    const ProcessResult result = m_results.front();
    m_results.pop_front();
    return result;
}

void CScriptedProcessRunner::QueueResult(const ProcessResult& result)
{
    m_results.push_back(result);
}

int32_t CScriptedProcessRunner::StartDetached(const ProcessRequest& request)
{
    m_started.push_back(request);
    return m_startResult;
}
