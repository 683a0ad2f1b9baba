#pragma once

#include "ScriptEngine.h"

#include <QJSValue>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class CScriptAutomation;
class QJSEngine;

// The JavaScript engine of one script host, living in the thread that runs the macro: the code, the
// compatibility functions macros written for the system's JScript expect (ActiveXObject, CreateObject,
// VBArray), and the procedures in source order. Every function but Interrupt runs in that thread.
class CJsScriptWorker : public QObject
{
    Q_OBJECT
public:
    CJsScriptWorker(std::function<CScriptAutomation*()> createAutomation, QObject* uiThreadObject);
    ~CJsScriptWorker() override;

    bool AddCode(const QString& code, const QString& fileName, ScriptError& error);
    bool Run(const QString& procedure, const std::vector<ScriptValue>& arguments, ScriptValue& result,
             ScriptError& error);
    const std::vector<std::string>& Procedures() const { return m_procedures; }
    // Ends the running code with an error at its next step; safe from any thread.
    void Interrupt();
    // Drops the engine (in the worker's thread) before the thread ends.
    void Release();

private:
    QJSEngine& Engine();
    void InstallCompatibility();
    void NoteProcedures(const QString& code);
    bool Failed(const QJSValue& value, ScriptError& error);
    static ScriptError ErrorOf(const QJSValue& value);

    std::function<CScriptAutomation*()> m_createAutomation;
    QObject* m_uiThreadObject;
    QJSEngine* m_engine = nullptr;
    QJSValue m_invoke;
    QSet<QString> m_known;
    std::vector<std::string> m_procedures;
};
