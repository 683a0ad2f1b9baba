#pragma once

#include "AutomationValue.h"

#include <QVariant>

#include <optional>

// Automation values to and from the QVariants that QtDBus and the in-process object carry. Arrays other
// than bytes travel as QList<qint16>, QList<qint32> and QList<bool>, or as the QDBusArgument a bus
// message holds; a "v" value as a QDBusVariant.
namespace AutomationQtValues
{
// Once per program, before the first call on the bus.
void RegisterTypes();
// The value of one argument of the given signature; nothing when the variant holds something else.
// lenient (the script path) takes any number that fits the type, and a list of numbers for an array.
std::optional<AutomationValue> FromVariant(const QVariant& variant, const QString& signature, bool lenient);
// A result for the bus: "v" results wrapped in a QDBusVariant.
QVariant ToBusVariant(const AutomationValue& value, const QString& signature);
// A result for a script: arrays as QVariantLists of numbers or booleans.
QVariant ToScriptVariant(const AutomationValue& value);
} // namespace AutomationQtValues
