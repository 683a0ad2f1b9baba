#include "AutomationObject.h"

#include "AutomationQtValues.h"

#include <vector>

namespace
{
QString ArrayForWordSize(const AutomationValue& wordSize)
{
    const uint32_t* size = std::get_if<uint32_t>(&wordSize);
    if (size && *size == 1)
        return QStringLiteral("ay");
    if (size && *size == 2)
        return QStringLiteral("an");
    return QStringLiteral("ai");
}
} // namespace

CAutomationObject::CAutomationObject(CAutomationHost& host, QObject* parent)
    : QObject(parent), m_automation(host)
{
}

QVariant CAutomationObject::call(const QString& method, const QVariantList& arguments)
{
    const AutomationMethod* found = FindAutomationMethod(method.toStdString());
    std::vector<AutomationValue> values;
    if (found)
    {
        const QString signature = QString::fromStdString(found->InputSignature());
        qsizetype position = 0;
        for (const QVariant& argument : arguments)
        {
            if (position >= signature.size())
                break;
            const qsizetype length = signature[position] == u'a' ? 2 : 1;
            QString type = signature.mid(position, length);
            // A script's list in place of a value of any array type takes the type its word size names.
            if (type == u"v" && argument.userType() == QMetaType::QVariantList && !values.empty())
                type = ArrayForWordSize(values.back());
            const std::optional<AutomationValue> value =
                AutomationQtValues::FromVariant(argument, type, true);
            position += length;
            values.push_back(value ? *value : AutomationValue{});
        }
        if (arguments.size() > static_cast<qsizetype>(values.size()))
            values.emplace_back();
    }
    const AutomationResult result = m_automation.Invoke(method.toStdString(), values);
    m_failed = result.Failed();
    m_errorNumber = m_failed ? static_cast<int>(-static_cast<qint64>(result.status)) : 0;
    m_errorText = QString::fromStdString(result.text);
    return m_failed ? QVariant() : AutomationQtValues::ToScriptVariant(result.value);
}
