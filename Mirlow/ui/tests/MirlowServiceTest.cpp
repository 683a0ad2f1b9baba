// The update manager's name on a private session bus (the test runs under dbus-run-session): each client
// gets an object with no methods of its own, and the program counts as held while any client has one.
#include "MirlowService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

namespace
{
const QString kService = QStringLiteral("com.hollisden.Mirlow");

// A call made from a connection of its own on another thread, as another program's would be, while
// this thread keeps serving.
QDBusMessage CallFromAnotherClient(const QString& name, const QString& path, const QString& interface,
                                   const QString& method, QDBusConnection** keep = nullptr)
{
    QDBusMessage reply;
    std::thread client(
        [&]
        {
            auto* connection =
                new QDBusConnection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name));
            reply = connection->call(QDBusMessage::createMethodCall(kService, path, interface, method),
                                     QDBus::Block, 5000);
            if (keep)
                *keep = connection;
            else
            {
                QDBusConnection::disconnectFromBus(name);
                delete connection;
            }
        });
    QElapsedTimer waited;
    waited.start();
    while (client.joinable() && waited.elapsed() < 6000 && reply.type() == QDBusMessage::InvalidMessage)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    client.join();
    return reply;
}

TEST(MirlowService, EachClientHoldsTheProgramUntilItReleasesOrLeaves)
{
    CMirlowService service(QDBusConnection::sessionBus());
    ASSERT_TRUE(service.Start());
    EXPECT_TRUE(QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value());
    QDBusConnection* first = nullptr;
    const QDBusMessage created = CallFromAnotherClient(
        QStringLiteral("first"), QStringLiteral("/com/hollisden/Mirlow"),
        QStringLiteral("com.hollisden.Mirlow.Application"), QStringLiteral("Create"), &first);
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    const QString path = created.arguments().value(0).value<QDBusObjectPath>().path();
    EXPECT_EQ(service.ClientCount(), 1);
    // The object offers nothing but Release.
    const QDBusMessage other =
        CallFromAnotherClient(QStringLiteral("second"), path, QStringLiteral("com.hollisden.Mirlow.IMirlow"),
                              QStringLiteral("Release"));
    EXPECT_EQ(other.type(), QDBusMessage::ErrorMessage); // not the second client's object
    EXPECT_EQ(service.ClientCount(), 1);
    // The first client leaves the bus without releasing: its object goes.
    QDBusConnection::disconnectFromBus(QStringLiteral("first"));
    delete first;
    QElapsedTimer waited;
    waited.start();
    while (service.ClientCount() != 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(service.ClientCount(), 0);
}
} // namespace
