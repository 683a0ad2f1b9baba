#include "JsScriptEngine.h"

#include "JsScriptWorker.h"
#include "ScriptAutomation.h"
#include "ScriptStopDlg.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

namespace
{
CJsScriptEngine* g_running = nullptr;
}

CJsScriptEngine::CJsScriptEngine()
{
    m_worker = new CJsScriptWorker([this] { return CreateAutomation(); }, &m_anchor);
    m_worker->moveToThread(&m_thread);
    m_thread.setObjectName(QStringLiteral("Macro"));
    m_thread.start();
}

CJsScriptEngine::~CJsScriptEngine()
{
    // The JavaScript engine goes in its own thread, before the objects its code reached.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->Release(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

CJsScriptEngine* CJsScriptEngine::Running()
{
    return g_running;
}

void CJsScriptEngine::Stop()
{
    m_stopped = true;
    m_worker->Interrupt();
}

// Runs on the user-interface thread, called by the macro's thread while it waits.
CScriptAutomation* CJsScriptEngine::CreateAutomation()
{
    CScriptAutomation* made = nullptr;
    QMetaObject::invokeMethod(
        &m_anchor,
        [&]
        {
            if (std::unique_ptr<CScriptAutomation> automation = CScriptAutomation::Create())
            {
                made = automation.get();
                m_automations.push_back(std::move(automation));
            }
        },
        Qt::BlockingQueuedConnection);
    return made;
}

template <typename Work>
bool CJsScriptEngine::Execute(Work work)
{
    CJsScriptEngine* outer = g_running;
    g_running = this;
    m_stopped = false;
    bool done = false;
    bool succeeded = false;
    ScriptError error;
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    QMetaObject::invokeMethod(
        m_worker,
        [&, waiting]
        {
            succeeded = work(error);
            QMetaObject::invokeMethod(&m_anchor,
                                      [&, waiting]
                                      {
                                          done = true;
                                          if (waiting)
                                              waiting->quit();
                                      });
        },
        Qt::QueuedConnection);
    CScriptStopDlg stop([this] { Stop(); });
    QTimer::singleShot(kStopWindowDelayMs, &stop, [&stop] { stop.show(); });
    // Leaving the loop early (the program quitting) must not leave the macro's thread holding our stack.
    while (!done)
        loop.exec();
    g_running = outer;
    if (!succeeded)
        m_error = m_stopped ? ScriptError{"The macro was stopped.", error.line, 0} : error;
    return succeeded;
}

bool CJsScriptEngine::AddCode(const std::string& code, const std::string& fileName)
{
    const bool added = Execute(
        [&](ScriptError& error)
        { return m_worker->AddCode(QString::fromStdString(code), QString::fromStdString(fileName), error); });
    m_procedures = m_worker->Procedures();
    return added;
}

bool CJsScriptEngine::Run(const std::string& procedure, const std::vector<ScriptValue>& arguments,
                          ScriptValue& result)
{
    return Execute([&](ScriptError& error)
                   { return m_worker->Run(QString::fromStdString(procedure), arguments, result, error); });
}

void InstallJsScriptEngine()
{
    SetScriptEngineFactory(
        [](const std::string& language) -> std::unique_ptr<CScriptEngine>
        {
            if (language != "JScript")
                return nullptr;
            return std::make_unique<CJsScriptEngine>();
        });
}
