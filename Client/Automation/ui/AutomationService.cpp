#include "AutomationService.h"

#include "AutomationActivation.h"
#include "AutomationInterfaceXml.h"
#include "AutomationQtValues.h"
#include "AutomationSession.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QMetaObject>

CAutomationService::CAutomationService(CAutomationHost& host, QDBusConnection connection, QObject* parent)
    : QDBusVirtualObject(parent), m_host(host), m_connection(std::move(connection)),
      m_watcher(new QDBusServiceWatcher(this))
{
    AutomationQtValues::RegisterTypes();
    m_watcher->setConnection(m_connection);
    m_watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &CAutomationService::ClientLeft);
}

CAutomationService::~CAutomationService()
{
    for (CAutomationSession* session : std::as_const(m_sessions))
        m_connection.unregisterObject(session->Path());
    if (m_started)
    {
        m_connection.unregisterObject(QString::fromLatin1(kSharedPath));
        m_connection.unregisterObject(QString::fromLatin1(kFactoryPath));
        m_connection.unregisterService(QString::fromLatin1(CAutomationActivation::kServiceName));
    }
}

bool CAutomationService::Start(QString& error)
{
    if (!m_connection.isConnected())
    {
        error = QStringLiteral("there is no session bus");
        return false;
    }
    if (!m_connection.registerVirtualObject(QString::fromLatin1(kFactoryPath), this))
    {
        error = QStringLiteral("the factory object is taken: ") + m_connection.lastError().message();
        return false;
    }
    if (!m_connection.registerService(QString::fromLatin1(CAutomationActivation::kServiceName)))
    {
        m_connection.unregisterObject(QString::fromLatin1(kFactoryPath));
        error = QStringLiteral("another program serves %1").arg(CAutomationActivation::kServiceName);
        return false;
    }
    m_shared = new CAutomationSession(m_host, QString(), QString::fromLatin1(kSharedPath), this);
    m_connection.registerVirtualObject(m_shared->Path(), m_shared);
    m_started = true;
    return true;
}

QString CAutomationService::introspect(const QString&) const
{
    return AutomationInterfaceXml::FactoryInterface();
}

bool CAutomationService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    if (message.interface() == QLatin1String(AutomationInterfaceXml::kFactoryInterface) &&
        message.member() != u"Create")
    {
        connection.send(AutomationInterfaceXml::UnknownMethodReply(message));
        return true;
    }
    if (message.member() != u"Create" || !message.signature().isEmpty())
        return false;
    // New objects are registered outside the bus's dispatch of this call.
    QMetaObject::invokeMethod(
        this, [this, message] { Create(message); }, Qt::QueuedConnection);
    return true;
}

void CAutomationService::Create(const QDBusMessage& message)
{
    const QString path = QString::fromLatin1(kSessionPathPrefix) + QString::number(m_nextSession++);
    auto* session = new CAutomationSession(m_host, message.service(), path, this);
    if (!m_connection.registerVirtualObject(path, session))
    {
        delete session;
        m_connection.send(
            message.createErrorReply(QDBusError::Failed, QStringLiteral("Cannot create the object.")));
        return;
    }
    connect(session, &CAutomationSession::ReleaseRequested, this, &CAutomationService::Drop,
            Qt::QueuedConnection);
    m_sessions.insert(path, session);
    m_watcher->addWatchedService(message.service());
    // A client that left before its object was made would never be seen leaving.
    if (!m_connection.interface()->isServiceRegistered(message.service()).value())
    {
        ClientLeft(message.service());
        return;
    }
    m_connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
}

void CAutomationService::Drop(CAutomationSession* session)
{
    // The shared object stays as long as the service.
    if (!m_sessions.contains(session->Path()))
        return;
    m_connection.unregisterObject(session->Path());
    m_sessions.remove(session->Path());
    // It may be in the middle of answering; it goes when control is back in the event loop.
    session->deleteLater();
}

void CAutomationService::ClientLeft(const QString& client)
{
    const QList<CAutomationSession*> sessions = m_sessions.values();
    for (CAutomationSession* session : sessions)
        if (session->Owner() == client)
            Drop(session);
    m_watcher->removeWatchedService(client);
}
