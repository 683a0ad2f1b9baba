#pragma once

#include <QObject>
#include <QString>

#include <functional>

class CScriptAutomation;

// The one native object the macro's compatibility functions (ActiveXObject, CreateObject) reach:
// makes a new automation object for "Tarnwick.Automation" and nothing for any other name.
class CJsAutomationBridge : public QObject
{
    Q_OBJECT
public:
    // create makes the object on the user-interface thread (nullptr when there is none to make).
    CJsAutomationBridge(std::function<CScriptAutomation*()> create, QObject* uiThreadObject);

    // A new proxy owned by the script, or nullptr.
    Q_INVOKABLE QObject* create(const QString& progId);

private:
    std::function<CScriptAutomation*()> m_create;
    QObject* m_uiThreadObject;
};
