#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class CScriptAutomation;

// What a macro holds of an automation object: it lives in the macro's thread and hands each call to
// the object on the user-interface thread, waiting for its answer.
class CJsAutomationProxy : public QObject
{
    Q_OBJECT
public:
    explicit CJsAutomationProxy(CScriptAutomation& automation, QObject* uiThreadObject);

    Q_INVOKABLE QVariant call(const QString& method, const QVariantList& arguments);
    Q_INVOKABLE bool failed() const { return m_failed; }
    Q_INVOKABLE int errorNumber() const { return m_errorNumber; }
    Q_INVOKABLE QString errorText() const { return m_errorText; }

private:
    CScriptAutomation& m_automation;
    QObject* m_uiThreadObject;
    bool m_failed = false;
    int m_errorNumber = 0;
    QString m_errorText;
};
