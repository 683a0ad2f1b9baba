#pragma once

#include "ProcessRunner.h"

#include <deque>
#include <vector>

// A process runner for tests: records every request and answers from a script (then "not started").
// It installs itself as the runner in force for its lifetime.
class CScriptedProcessRunner : public CProcessRunner
{
public:
    CScriptedProcessRunner();
    ~CScriptedProcessRunner() override;
    CScriptedProcessRunner(const CScriptedProcessRunner&) = delete;
    CScriptedProcessRunner& operator=(const CScriptedProcessRunner&) = delete;

    ProcessResult Run(const ProcessRequest& request) override;
    // Records the request; answers 0 unless told otherwise.
    int32_t StartDetached(const ProcessRequest& request) override;
    void SetStartResult(int32_t error) { m_startResult = error; }
    const std::vector<ProcessRequest>& Started() const { return m_started; }

    void QueueResult(const ProcessResult& result);
    const std::vector<ProcessRequest>& Requests() const { return m_requests; }

private:
    CProcessRunner* m_previous;
    std::deque<ProcessResult> m_results;
    std::vector<ProcessRequest> m_requests;
    std::vector<ProcessRequest> m_started;
    int32_t m_startResult = 0;
};
