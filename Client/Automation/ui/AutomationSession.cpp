#include "AutomationSession.h"

#include "AutomationInterfaceXml.h"
#include "AutomationQtValues.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <vector>

namespace
{
const QString kErrorPrefix = QStringLiteral("com.hollisden.Tarnwick.Error.");
} // namespace

CAutomationSession::CAutomationSession(CAutomationHost& host, const QString& owner, const QString& path,
                                       QObject* parent)
    : QDBusVirtualObject(parent), m_automation(host), m_owner(owner), m_path(path)
{
}

QString CAutomationSession::introspect(const QString&) const
{
    return AutomationInterfaceXml::AutomationInterface();
}

QString CAutomationSession::ErrorName(AutomationFailure failure)
{
    switch (failure)
    {
    case AutomationFailure::NotConnected:
        return kErrorPrefix + QStringLiteral("NotConnected");
    case AutomationFailure::InvalidParameter:
        return kErrorPrefix + QStringLiteral("InvalidParameter");
    case AutomationFailure::Allocation:
        return kErrorPrefix + QStringLiteral("Allocation");
    case AutomationFailure::NodeNotFound:
        return kErrorPrefix + QStringLiteral("NodeNotFound");
    case AutomationFailure::Busy:
        return kErrorPrefix + QStringLiteral("Busy");
    case AutomationFailure::NotAvailable:
        return kErrorPrefix + QStringLiteral("NotAvailable");
    case AutomationFailure::None:
    case AutomationFailure::Target:
        break;
    }
    return kErrorPrefix + QStringLiteral("Status");
}

bool CAutomationSession::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // Only the client that created the object may drive it; the shared object has no owner.
    if (!m_owner.isEmpty() && message.service() != m_owner)
    {
        connection.send(message.createErrorReply(
            QDBusError::AccessDenied, QStringLiteral("This automation object belongs to another client.")));
        return true;
    }
    if (message.interface() != QLatin1String(AutomationInterfaceXml::kInterface) &&
        !message.interface().isEmpty())
        return false;
    if (message.member() == u"Release" && message.signature().isEmpty())
    {
        connection.send(message.createReply());
        emit ReleaseRequested(this);
        return true;
    }
    const AutomationMethod* method = FindAutomationMethod(message.member().toStdString());
    if (!method)
    {
        // A call without an interface may be meant for one of the bus's standard interfaces.
        if (message.interface().isEmpty())
            return false;
        connection.send(AutomationInterfaceXml::UnknownMethodReply(message));
        return true;
    }
    connection.send(Answer(message, *method));
    return true;
}

QDBusMessage CAutomationSession::Answer(const QDBusMessage& message, const AutomationMethod& method)
{
    const QString signature = QString::fromStdString(method.InputSignature());
    if (message.signature() != signature)
        return message.createErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("%1 takes (%2), not (%3).").arg(message.member(), signature, message.signature()));
    const QList<QVariant> arguments = message.arguments();
    std::vector<AutomationValue> values;
    qsizetype position = 0;
    for (const QVariant& argument : arguments)
    {
        const qsizetype length = signature[position] == u'a' ? 2 : 1;
        const QString type = signature.mid(position, length);
        position += length;
        // The signature matched, so each argument converts; a "v" holding an array of the wrong kind
        // stays empty and the method refuses it.
        const std::optional<AutomationValue> value = AutomationQtValues::FromVariant(argument, type, false);
        values.push_back(value ? *value : AutomationValue{});
    }
    const AutomationResult result = m_automation.Invoke(method, values);
    if (result.Failed())
        return message.createErrorReply(ErrorName(result.failure),
                                        QStringLiteral("%1: %2")
                                            .arg(-static_cast<qint64>(result.status))
                                            .arg(QString::fromStdString(result.text)));
    return message.createReply(
        AutomationQtValues::ToBusVariant(result.value, QString::fromUtf8(method.result)));
}
