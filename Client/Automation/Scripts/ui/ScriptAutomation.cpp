#include "ScriptAutomation.h"

#include "AutomationMethod.h"

#include <QStringList>

namespace
{
CScriptAutomation::Factory& InstalledFactory()
{
    static CScriptAutomation::Factory factory;
    return factory;
}
} // namespace

void CScriptAutomation::SetFactory(Factory factory)
{
    InstalledFactory() = std::move(factory);
}

std::unique_ptr<CScriptAutomation> CScriptAutomation::Create()
{
    return InstalledFactory() ? InstalledFactory()() : nullptr;
}

QStringList CScriptAutomation::MethodNames()
{
    QStringList names;
    for (const AutomationMethod& method : AutomationMethods())
        names.push_back(QString::fromUtf8(method.name.data(), qsizetype(method.name.size())));
    return names;
}
