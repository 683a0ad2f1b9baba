#include "AutomationScriptAdapter.h"

CScriptAutomation::Result CAutomationScriptAdapter::Call(const QString& method, const QVariantList& arguments)
{
    QVariant value = m_object.call(method, arguments);
    return {std::move(value), m_object.failed(), m_object.errorNumber(), m_object.errorText()};
}

void CAutomationScriptAdapter::Install(CAutomationHost* host)
{
    if (!host)
    {
        SetFactory({});
        return;
    }
    SetFactory([host]() -> std::unique_ptr<CScriptAutomation>
               { return std::make_unique<CAutomationScriptAdapter>(*host); });
}
