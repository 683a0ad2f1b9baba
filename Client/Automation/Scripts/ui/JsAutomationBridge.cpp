#include "JsAutomationBridge.h"

#include "JsAutomationProxy.h"

CJsAutomationBridge::CJsAutomationBridge(std::function<CScriptAutomation*()> create, QObject* uiThreadObject)
    : m_create(std::move(create)), m_uiThreadObject(uiThreadObject)
{
}

QObject* CJsAutomationBridge::create(const QString& progId)
{
    if (progId.compare(QStringLiteral("Tarnwick.Automation"), Qt::CaseInsensitive) != 0)
        return nullptr;
    CScriptAutomation* automation = m_create();
    return automation ? new CJsAutomationProxy(*automation, m_uiThreadObject) : nullptr;
}
