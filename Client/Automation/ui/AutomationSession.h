#pragma once

#include "Automation.h"

#include <QDBusVirtualObject>
#include <QString>

class CAutomationHost;

// One client's automation object on the bus: its own CAutomation, answering only the client that
// created it (or anyone, for the shared object of one-shot callers, whose owner is empty). Methods, argument
// types and results come from the method table; a failure is an error reply named after its kind whose
// message is the negated status, a colon, a blank and the text.
class CAutomationSession : public QDBusVirtualObject
{
    Q_OBJECT

public:
    CAutomationSession(CAutomationHost& host, const QString& owner, const QString& path, QObject* parent);

    const QString& Owner() const { return m_owner; }
    const QString& Path() const { return m_path; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // The error name for a failure kind.
    static QString ErrorName(AutomationFailure failure);

signals:
    // The client asked for the object to go.
    void ReleaseRequested(CAutomationSession* session);

private:
    QDBusMessage Answer(const QDBusMessage& message, const AutomationMethod& method);

    CAutomation m_automation;
    QString m_owner;
    QString m_path;
};
