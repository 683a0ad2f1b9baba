#include "AutomationInterfaceXml.h"

#include "AutomationMethod.h"

#include <QStringList>

namespace
{
QString Argument(const QString& name, const QString& type, const char* direction)
{
    return QStringLiteral("    <arg name=\"%1\" type=\"%2\" direction=\"%3\"/>\n").arg(name, type, direction);
}

QString Method(const AutomationMethod& method)
{
    QString xml = QStringLiteral("  <method name=\"%1\">\n").arg(QString::fromUtf8(method.name));
    const QStringList inputs = QString::fromUtf8(method.inputs).split(u' ', Qt::SkipEmptyParts);
    for (const QString& input : inputs)
        xml += Argument(input.section(u':', 1), input.section(u':', 0, 0), "in");
    xml += Argument(QStringLiteral("result"), QString::fromUtf8(method.result), "out");
    return xml + QStringLiteral("  </method>\n");
}
} // namespace

namespace AutomationInterfaceXml
{
QString AutomationInterface()
{
    QString xml = QStringLiteral("<interface name=\"%1\">\n").arg(kInterface);
    for (const AutomationMethod& method : AutomationMethods())
        xml += Method(method);
    xml += QStringLiteral("  <method name=\"Release\"/>\n");
    return xml + QStringLiteral("</interface>\n");
}

QString FactoryInterface()
{
    return QStringLiteral("<interface name=\"%1\">\n"
                          "  <method name=\"Create\">\n"
                          "    <arg name=\"path\" type=\"o\" direction=\"out\"/>\n"
                          "  </method>\n"
                          "</interface>\n")
        .arg(kFactoryInterface);
}
} // namespace AutomationInterfaceXml

QDBusMessage AutomationInterfaceXml::UnknownMethodReply(const QDBusMessage& call)
{
    return call.createErrorReply(QDBusError::UnknownMethod,
                                 QStringLiteral("No such method '%1' in interface '%2' at object path '%3'")
                                     .arg(call.member(), call.interface(), call.path()));
}
