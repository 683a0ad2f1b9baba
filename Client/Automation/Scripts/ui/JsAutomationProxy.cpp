#include "JsAutomationProxy.h"

#include "ScriptAutomation.h"

#include <QMetaObject>
#include <QVariant>

CJsAutomationProxy::CJsAutomationProxy(CScriptAutomation& automation, QObject* uiThreadObject)
    : m_automation(automation), m_uiThreadObject(uiThreadObject)
{
}

QVariant CJsAutomationProxy::call(const QString& method, const QVariantList& arguments)
{
    CScriptAutomation::Result result;
    // The target-access object and the map belong to the user-interface thread.
    QMetaObject::invokeMethod(
        m_uiThreadObject, [&] { result = m_automation.Call(method, arguments); },
        Qt::BlockingQueuedConnection);
    m_failed = result.failed;
    m_errorNumber = result.errorNumber;
    m_errorText = result.errorText;
    return result.value;
}
