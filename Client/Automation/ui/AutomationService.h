#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QObject>

class CAutomationHost;
class CAutomationSession;
class QDBusServiceWatcher;

// The automation service on the session bus: the name com.hollisden.Tarnwick, the factory object
// /com/hollisden/Tarnwick whose Create makes one automation object per call for the calling client,
// and the clean-up of a client's objects when it leaves the bus. One-shot callers such as `gdbus call`,
// which leave the bus after each call, use the shared object /com/hollisden/Tarnwick/Automation, whose
// priorities, logging flag and last status all its callers share. Lives on the user-interface thread.
class CAutomationService : public QDBusVirtualObject
{
    Q_OBJECT

public:
    static constexpr const char* kFactoryPath = "/com/hollisden/Tarnwick";
    static constexpr const char* kSharedPath = "/com/hollisden/Tarnwick/Automation";
    static constexpr const char* kSessionPathPrefix = "/com/hollisden/Tarnwick/Automation/";

    CAutomationService(CAutomationHost& host, QDBusConnection connection, QObject* parent = nullptr);
    ~CAutomationService() override;

    // Takes the service name and registers the factory; false (with a reason) when another Tarnwick
    // already serves, or there is no session bus: this one then runs without automation.
    bool Start(QString& error);
    // The client objects made by Create.
    int SessionCount() const { return static_cast<int>(m_sessions.size()); }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void Create(const QDBusMessage& message);
    void Drop(CAutomationSession* session);
    void ClientLeft(const QString& client);

    CAutomationHost& m_host;
    QDBusConnection m_connection;
    QDBusServiceWatcher* m_watcher;
    QHash<QString, CAutomationSession*> m_sessions; // by path
    CAutomationSession* m_shared = nullptr;
    quint64 m_nextSession = 1;
    bool m_started = false;
};
