#pragma once

#include "Automation.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

class CAutomationHost;

// The automation object for scripts in this process (the macro host): the same methods and checks as
// on the bus, without the bus. Arguments are numbers, booleans, texts and lists of numbers; array results
// come back as lists. A failed call returns an invalid QVariant and leaves its status and text for the
// host to raise as the script's exception.
class CAutomationObject : public QObject
{
    Q_OBJECT

public:
    explicit CAutomationObject(CAutomationHost& host, QObject* parent = nullptr);

    Q_INVOKABLE QVariant call(const QString& method, const QVariantList& arguments);
    // Of the last call: whether it failed, its negated status and its text.
    Q_INVOKABLE bool failed() const { return m_failed; }
    Q_INVOKABLE int errorNumber() const { return m_errorNumber; }
    Q_INVOKABLE QString errorText() const { return m_errorText; }

private:
    CAutomation m_automation;
    bool m_failed = false;
    int m_errorNumber = 0;
    QString m_errorText;
};
