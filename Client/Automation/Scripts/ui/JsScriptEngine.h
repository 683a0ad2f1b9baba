#pragma once

#include "ScriptEngine.h"

#include <QObject>
#include <QThread>

#include <memory>
#include <vector>

class CJsScriptWorker;
class CScriptAutomation;
class CScriptStopDlg;

// JScript macros on Qt's JavaScript engine. The code runs in a thread of its own while the
// user-interface thread keeps dispatching events: the macro's automation calls run there, and the
// "Running Macro" window (shown when a call takes longer than a moment) lets the person stop a macro
// that does not end. Other input waits until the macro is over, as it did while scripts ran on the
// user-interface thread itself.
class CJsScriptEngine : public CScriptEngine
{
public:
    static constexpr int kStopWindowDelayMs = 500;

    CJsScriptEngine();
    ~CJsScriptEngine() override;

    bool AddCode(const std::string& code, const std::string& fileName) override;
    std::vector<std::string> Procedures() const override { return m_procedures; }
    bool Run(const std::string& procedure, const std::vector<ScriptValue>& arguments,
             ScriptValue& result) override;
    ScriptError LastError() const override { return m_error; }

    // Stops the code of this engine at its next step.
    void Stop();
    // The engine whose code runs now (there is at most one), or nullptr.
    static CJsScriptEngine* Running();

private:
    template <typename Work>
    bool Execute(Work work);
    CScriptAutomation* CreateAutomation();

    QObject m_anchor; // lives in the user-interface thread: the macro's calls are queued to it
    QThread m_thread;
    CJsScriptWorker* m_worker = nullptr;
    std::vector<std::unique_ptr<CScriptAutomation>> m_automations;
    std::vector<std::string> m_procedures;
    ScriptError m_error;
    bool m_stopped = false;
};

// Makes JScript run on this engine.
void InstallJsScriptEngine();
