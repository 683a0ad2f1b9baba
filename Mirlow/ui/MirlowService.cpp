#include "MirlowService.h"

#include "MirlowActivation.h"
#include "SiblingProgram.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>

namespace
{
const QString kObjectPrefix = QStringLiteral("/com/hollisden/Mirlow/Client/");

QString Interface(const char* name, const char* methods)
{
    return QStringLiteral("<interface name=\"%1\">%2</interface>")
        .arg(QLatin1String(name), QLatin1String(methods));
}
} // namespace

CMirlowService::CMirlowService(QDBusConnection connection, QObject* parent)
    : QDBusVirtualObject(parent), m_connection(std::move(connection)),
      m_watcher(new QDBusServiceWatcher(this))
{
    m_watcher->setConnection(m_connection);
    m_watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &CMirlowService::ClientLeft);
}

CMirlowService::~CMirlowService()
{
    if (!m_started)
        return;
    m_connection.unregisterObject(QLatin1String(kFactoryPath), QDBusConnection::UnregisterTree);
    m_connection.unregisterService(QLatin1String(MirlowActivation::kServiceName));
}

bool CMirlowService::Start()
{
    if (!m_connection.isConnected() ||
        !m_connection.registerVirtualObject(QLatin1String(kFactoryPath), this, QDBusConnection::SubPath))
        return false;
    if (!m_connection.registerService(QLatin1String(MirlowActivation::kServiceName)))
    {
        m_connection.unregisterObject(QLatin1String(kFactoryPath), QDBusConnection::UnregisterTree);
        return false;
    }
    m_started = true;
    return true;
}

bool CMirlowService::Register(bool install, std::string& text)
{
    return install ? MirlowActivation::Install(RunningProgramFolder() + "/mirlow", text)
                   : MirlowActivation::Remove(text);
}

QString CMirlowService::introspect(const QString& path) const
{
    if (path == QLatin1String(kFactoryPath))
        return Interface(kFactoryInterface,
                         "<method name=\"Create\"><arg type=\"o\" direction=\"out\"/></method>");
    return m_owners.contains(path) ? Interface(kObjectInterface, "<method name=\"Release\"/>") : QString();
}

bool CMirlowService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage || !message.signature().isEmpty())
        return false;
    const QString path = message.path();
    if (path == QLatin1String(kFactoryPath) && message.member() == u"Create")
    {
        const QString object = kObjectPrefix + QString::number(m_next++);
        m_owners.insert(object, message.service());
        m_watcher->addWatchedService(message.service());
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(object))));
        emit ClientsChanged();
        return true;
    }
    if (m_owners.value(path) == message.service() && message.member() == u"Release")
    {
        connection.send(message.createReply());
        Drop(path);
        return true;
    }
    return false;
}

void CMirlowService::Drop(const QString& path)
{
    m_owners.remove(path);
    emit ClientsChanged();
}

void CMirlowService::ClientLeft(const QString& client)
{
    for (const QString& path : m_owners.keys(client))
        m_owners.remove(path);
    m_watcher->removeWatchedService(client);
    emit ClientsChanged();
}
