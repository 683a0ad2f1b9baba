#pragma once

#include <QDBusMessage>
#include <QString>

// The bus's description of the automation objects, made from the method table.
namespace AutomationInterfaceXml
{
inline constexpr const char* kFactoryInterface = "com.hollisden.Tarnwick.AutomationFactory";
inline constexpr const char* kInterface = "com.hollisden.Tarnwick.Automation";

// The <interface> element of one automation object: the 74 methods, each with its inputs and one
// output "result", and Release.
QString AutomationInterface();
// The factory's: Create returns the path of a new automation object.
QString FactoryInterface();
// The answer to a call of a method the interface it names does not have: the bus's UnknownMethod.
QDBusMessage UnknownMethodReply(const QDBusMessage& call);
} // namespace AutomationInterfaceXml
