// The automation service on a private session bus (the test runs under dbus-run-session): what the bus
// sees of it, per-client objects, error replies, the busy gate and the simulated probe behind it.
#include "AutomationService.h"
#include "BusyScope.h"
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "FakeAutomationHost.h"
#include "ProbeSystemFixture.h"
#include "SimulatedProbeLink.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace
{
const QString kService = QStringLiteral("com.hollisden.Tarnwick");
const QString kInterface = QStringLiteral("com.hollisden.Tarnwick.Automation");

// Every method with its inputs and result, as the interface is published: typed here, not read from the
// table. PE addresses are yuy, family-aware ones qqyuy before them.
const char* const kPublished[] = {
    "GetLastErrorString()s",
    "GetLastError()i",
    "GetVersionMajor()u",
    "GetVersionMinor()u",
    "GetVersionSubMinor()u",
    "GetVersionString()s",
    "IsConnected()b",
    "SetMaintReadPriority(u)b",
    "GetMaintReadPriority()u",
    "MaintRead(yuyuuu)ai",
    "MaintRead8(yuyuu)ay",
    "MaintRead16(yuyuu)an",
    "SetMaintWritePriority(u)b",
    "GetMaintWritePriority()u",
    "MaintWrite(yuyuuaiu)b",
    "MaintWrite8(yuyuuay)b",
    "MaintWrite16(yuyuuan)b",
    "GetDeviceAndVendor(yuy)an",
    "GetDeviceID(yuy)q",
    "GetLongDeviceID(yuy)q",
    "SetDeviceID(qqyuyq)b",
    "SetLongDeviceID(qqyuyq)b",
    "GetNumLocalPorts()q",
    "GetFeatures(yuy)u",
    "GetSwitchPortInfo(yuy)u",
    "GetExtFeaturesPtr(yuy)q",
    "AcquireDeviceLock(yuyqqb)q",
    "GetCurDeviceLock(yuy)q",
    "ReleaseDeviceLock(yuyq)q",
    "GetComponentTag(yuy)u",
    "SetComponentTag(yuyu)b",
    "ArePortsTrained(qqyuyq)ab",
    "IsPortTrained(qqyuyy)b",
    "RouteAddEntry(qqyuyyqy)b",
    "SetResponseTimeout(yuyu)u",
    "GetRoutingTable(qqyuyy)an",
    "PutRoutingTable(qqyuyyuanb)b",
    "DataRead(yuuuuuu)ay",
    "DataWrite(yuuuuuayu)b",
    "MessageSend(yuubuayuu)b",
    "MessageGet(i)ay",
    "MessageFlush(i)b",
    "MessageGetLastSize()u",
    "MessageGetLastTT()b",
    "MessageGetLastOverflow()b",
    "MessageGetLastSourceID()u",
    "MessageGetLastPriority()u",
    "MessageGetLastMailboxNum()u",
    "DoorbellSend(yuuq)b",
    "DoorbellGet(i)u",
    "DoorbellFlush(i)b",
    "DoorbellGetLastOverflow()b",
    "CreateLogFile(s)b",
    "EnableLogging(b)b",
    "WriteToLog(s)b",
    "GetHopCountForNode(u)u",
    "GetDestIDForNode(u)u",
    "MapToClipboard()b",
    "MemoryRead(uuuu)v",
    "MemoryWrite(uuuuv)b",
    "MemoryViewerOpen(uuuububu)b",
    "MemoryViewerClose(u)b",
    "FlashRead(uuu)ay",
    "FlashWrite(uuuay)b",
    "ClearPortErrors(qqyuyy)u",
    "SendLinkMaintRequest(qqyuyyu)u",
    "EnableProbe(yuuuuuub)b",
    "DisableProbe()b",
    "GetOstrel(u)ay",
    "SetOstrel(uay)b",
    "GetPortSpeedMHz(qqyuyy)u",
    "GetDevice(yuy)q",
    "GetVendor(yuy)q",
    "GetNodeList()ai",
    "Release()",
};

// A connection of its own, as another program would have.
class BusClient
{
public:
    explicit BusClient(const QString& name)
        : m_name(name), m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name))
    {
    }
    ~BusClient() { QDBusConnection::disconnectFromBus(m_name); }

    QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}, QDBus::CallMode mode = QDBus::BlockWithGui)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
        message.setArguments(arguments);
        return m_connection.call(message, mode, 10000);
    }
    QString Create()
    {
        const QDBusMessage reply =
            Call(QString::fromLatin1(CAutomationService::kFactoryPath),
                 QStringLiteral("com.hollisden.Tarnwick.AutomationFactory"), QStringLiteral("Create"));
        return reply.arguments().value(0).value<QDBusObjectPath>().path();
    }
    QDBusConnection& Connection() { return m_connection; }

private:
    QString m_name;
    QDBusConnection m_connection;
};

QVariantList Switch(QVariantList rest)
{
    QVariantList arguments{QVariant::fromValue(uchar{0}), QVariant::fromValue(0xFFu),
                           QVariant::fromValue(uchar{0})};
    return arguments + rest;
}

class AutomationBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
        QString error;
        ASSERT_TRUE(m_service.Start(error)) << error.toStdString();
    }

    FakeAutomationHost m_host;
    CAutomationService m_service{m_host, QDBusConnection::sessionBus()};
    BusClient m_client{QStringLiteral("client-a")};
};

TEST_F(AutomationBus, PublishesEveryMethodWithItsSignature)
{
    const QString path = m_client.Create();
    ASSERT_FALSE(path.isEmpty());
    const QDBusMessage reply = m_client.Call(path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                             QStringLiteral("Introspect"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    QXmlStreamReader xml(reply.arguments().value(0).toString());
    QStringList published;
    QString current;
    QString inputs;
    QString output;
    bool inOurs = false;
    while (!xml.atEnd())
    {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"interface")
            inOurs = xml.attributes().value(QStringLiteral("name")) == kInterface;
        else if (inOurs && xml.isStartElement() && xml.name() == u"method")
        {
            current = xml.attributes().value(QStringLiteral("name")).toString();
            inputs.clear();
            output.clear();
        }
        else if (inOurs && xml.isStartElement() && xml.name() == u"arg")
            (xml.attributes().value(QStringLiteral("direction")) == u"out" ? output : inputs) +=
                xml.attributes().value(QStringLiteral("type")).toString();
        else if (inOurs && xml.isEndElement() && xml.name() == u"method")
            published << current + u'(' + inputs + u')' + output;
    }
    QStringList expected;
    for (const char* method : kPublished)
        expected << QString::fromLatin1(method);
    EXPECT_EQ(published.size(), 75);
    EXPECT_EQ(published.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST_F(AutomationBus, EachClientHasItsOwnObjectAndState)
{
    BusClient other(QStringLiteral("client-b"));
    const QString mine = m_client.Create();
    const QString theirs = other.Create();
    ASSERT_NE(mine, theirs);
    EXPECT_EQ(m_service.SessionCount(), 2);
    m_client.Call(mine, kInterface, QStringLiteral("SetMaintReadPriority"), {QVariant::fromValue(2u)});
    EXPECT_EQ(
        m_client.Call(mine, kInterface, QStringLiteral("GetMaintReadPriority")).arguments().value(0).toUInt(),
        2u);
    EXPECT_EQ(
        other.Call(theirs, kInterface, QStringLiteral("GetMaintReadPriority")).arguments().value(0).toUInt(),
        0u);
    // Another client's object is not ours to drive.
    const QDBusMessage refused = other.Call(mine, kInterface, QStringLiteral("GetMaintReadPriority"));
    EXPECT_EQ(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    other.Call(theirs, kInterface, QStringLiteral("Release"));
    QElapsedTimer timer;
    timer.start();
    while (m_service.SessionCount() != 1 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(m_service.SessionCount(), 1);
}

TEST_F(AutomationBus, OneShotCallersShareTheFixedObject)
{
    const QString shared = QString::fromLatin1(CAutomationService::kSharedPath);
    {
        BusClient once(QStringLiteral("once"));
        once.Call(shared, kInterface, QStringLiteral("SetMaintReadPriority"), {QVariant::fromValue(1u)});
        once.Call(shared, kInterface, QStringLiteral("Release"));
    }
    BusClient later(QStringLiteral("later"));
    const QDBusMessage priority = later.Call(shared, kInterface, QStringLiteral("GetMaintReadPriority"));
    EXPECT_EQ(priority.arguments().value(0).toUInt(), 1u) << priority.errorMessage().toStdString();
}

TEST_F(AutomationBus, FailuresAreNamedErrorsWithTheNegatedStatusAndText)
{
    const QString path = m_client.Create();
    m_host.connected = false;
    const QDBusMessage refused = m_client.Call(path, kInterface, QStringLiteral("GetMaintReadPriority"));
    EXPECT_EQ(refused.errorName(), QStringLiteral("com.hollisden.Tarnwick.Error.NotConnected"));
    EXPECT_EQ(refused.errorMessage(), QStringLiteral("38: Tarnwick is not connected to a host PE"));
    EXPECT_EQ(m_client.Call(path, kInterface, QStringLiteral("GetLastError")).arguments().value(0).toInt(),
              38);
    m_host.connected = true;
    const QDBusMessage priority =
        m_client.Call(path, kInterface, QStringLiteral("SetMaintWritePriority"), {QVariant::fromValue(3u)});
    EXPECT_EQ(priority.errorName(), QStringLiteral("com.hollisden.Tarnwick.Error.InvalidParameter"));
    EXPECT_EQ(
        priority.errorMessage(),
        QStringLiteral("39: In invalid parameter was specified, Invalid priority.  Must be 0, 1, or 2."));
    const QDBusMessage capture = m_client.Call(path, kInterface, QStringLiteral("DisableProbe"));
    EXPECT_EQ(capture.errorName(), QStringLiteral("com.hollisden.Tarnwick.Error.Status"));
    // Two inputs where three are wanted: the bus refuses it and the last status stays that of DisableProbe.
    const QDBusMessage wrong = m_client.Call(path, kInterface, QStringLiteral("FlashRead"),
                                             {QVariant::fromValue(0u), QVariant::fromValue(16u)});
    EXPECT_EQ(wrong.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    EXPECT_EQ(m_client.Call(path, kInterface, QStringLiteral("GetLastError")).arguments().value(0).toInt(),
              66);
}

// A method the named interface does not have is the bus's UnknownMethod, on the objects and the factory.
TEST_F(AutomationBus, AnUnknownMethodIsUnknownMethod)
{
    const QString path = m_client.Create();
    const QString factory = QString::fromLatin1(CAutomationService::kFactoryPath);
    const struct
    {
        QString path, interface, method;
    } calls[] = {
        {path, kInterface, QStringLiteral("NoSuchMethod")},
        {path, kInterface, QStringLiteral("maintread")}, // names are not compared without case
        {factory, QStringLiteral("com.hollisden.Tarnwick.AutomationFactory"), QStringLiteral("Destroy")},
    };
    for (const auto& call : calls)
    {
        const QDBusMessage reply = m_client.Call(call.path, call.interface, call.method);
        EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"))
            << call.method.toStdString();
    }
    // The object still answers.
    EXPECT_EQ(m_client.Call(path, kInterface, QStringLiteral("GetLastError")).arguments().value(0).toInt(),
              0);
}

TEST_F(AutomationBus, CallsWhileTheGateIsShutAnswerBusy)
{
    const QString path = m_client.Create();
    const CBusyScope discovery;
    const QDBusMessage busy = m_client.Call(path, kInterface, QStringLiteral("MapToClipboard"));
    EXPECT_EQ(busy.errorName(), QStringLiteral("com.hollisden.Tarnwick.Error.Busy"));
    EXPECT_TRUE(busy.errorMessage().startsWith(QStringLiteral("65: ")));
    EXPECT_EQ(m_host.copies, 0);
    EXPECT_EQ(m_client.Call(path, kInterface, QStringLiteral("GetLastError")).arguments().value(0).toInt(),
              65);
}

// A client that goes away while its call is still being answered.
TEST_F(AutomationBus, AClientThatLeavesMidCallLosesItsObjectsAndTheServiceCarriesOn)
{
    SimulatedProbeLink probe;
    ProbeSimConfig slow;
    slow.replyDelayMs = 300;
    ASSERT_TRUE(probe.Start(ProbeLink::Tcp, slow));
    SimulatedProbeLink::Hal().SetReplyTimeoutMs(2000);
    std::atomic<bool> sent = false;
    std::thread leaver(
        [&]
        {
            BusClient client(QStringLiteral("leaver"));
            const QString path = client.Create();
            QDBusMessage read =
                QDBusMessage::createMethodCall(kService, path, kInterface, QStringLiteral("MaintRead"));
            read.setArguments(
                Switch({QVariant::fromValue(0x60u), QVariant::fromValue(1u), QVariant::fromValue(4u)}));
            client.Connection().send(read);
            sent = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        });
    QElapsedTimer timer;
    timer.start();
    while ((!sent || m_service.SessionCount() != 0) && timer.elapsed() < 8000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    leaver.join();
    while (m_service.SessionCount() != 0 && timer.elapsed() < 8000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(m_service.SessionCount(), 0);
    const QString path = m_client.Create();
    EXPECT_EQ(m_client.Call(path, kInterface, QStringLiteral("GetLastError")).arguments().value(0).toInt(),
              0);
}

// A client that asks for an object and leaves before it is made.
TEST_F(AutomationBus, AClientThatLeavesBeforeItsObjectIsMadeLeavesNoObject)
{
    std::thread leaver(
        [&]
        {
            BusClient client(QStringLiteral("hasty"));
            client.Connection().send(QDBusMessage::createMethodCall(
                kService, QString::fromLatin1(CAutomationService::kFactoryPath),
                QStringLiteral("com.hollisden.Tarnwick.AutomationFactory"), QStringLiteral("Create")));
        });
    leaver.join();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(m_service.SessionCount(), 0);
}

TEST_F(AutomationBus, ReadsAndWritesTheSimulatedProbe)
{
    SimulatedProbeLink probe;
    std::shared_ptr<CFabricMaintTarget> target;
    ASSERT_TRUE(probe.StartWithFabric("pe host device=0x0001 vendor=0x006A host\n"
                                      "pe sw device=0x0500 vendor=0x1234 ports=8 switch\nlink host:0 sw:0\n",
                                      target));
    ServerInfoRecord info;
    uint32_t mask = 0;
    ASSERT_EQ(SimulatedProbeLink::Hal().GetServerInfo(info, mask), 0);
    const QString path = m_client.Create();

    const QDBusMessage write =
        m_client.Call(path, kInterface, QStringLiteral("MaintWrite"),
                      Switch({QVariant::fromValue(0x10000u), QVariant::fromValue(2u),
                              QVariant::fromValue(QList<qint32>{7, -1, 9}), QVariant::fromValue(4u)}));
    ASSERT_EQ(write.type(), QDBusMessage::ReplyMessage) << write.errorMessage().toStdString();
    const QDBusMessage read = m_client.Call(
        path, kInterface, QStringLiteral("MaintRead"),
        Switch({QVariant::fromValue(0x10000u), QVariant::fromValue(3u), QVariant::fromValue(4u)}));
    ASSERT_EQ(read.signature(), QStringLiteral("ai"));
    QList<qint32> words;
    read.arguments().value(0).value<QDBusArgument>() >> words;
    EXPECT_EQ(words, (QList<qint32>{7, -1, 0}));

    const QDBusMessage memory =
        m_client.Call(path, kInterface, QStringLiteral("MemoryWrite"),
                      {QVariant::fromValue(0u), QVariant::fromValue(0x80u), QVariant::fromValue(2u),
                       QVariant::fromValue(2u),
                       QVariant::fromValue(QDBusVariant(QVariant::fromValue(QList<qint16>{0x1234, -2})))});
    ASSERT_EQ(memory.type(), QDBusMessage::ReplyMessage) << memory.errorMessage().toStdString();
    EXPECT_EQ(probe.Probe().Memory().Read(0x80, 4), (std::vector<uint8_t>{0x34, 0x12, 0xFE, 0xFF}));
    const QDBusMessage bytes = m_client.Call(path, kInterface, QStringLiteral("MemoryRead"),
                                             {QVariant::fromValue(0u), QVariant::fromValue(0x80u),
                                              QVariant::fromValue(3u), QVariant::fromValue(1u)});
    ASSERT_EQ(bytes.signature(), QStringLiteral("v"));
    EXPECT_EQ(bytes.arguments().value(0).value<QDBusVariant>().variant().toByteArray(),
              QByteArray("\x34\x12\xFE"));
    // The wrong array for the word size.
    const QDBusMessage mismatch = m_client.Call(
        path, kInterface, QStringLiteral("MemoryWrite"),
        {QVariant::fromValue(0u), QVariant::fromValue(0x80u), QVariant::fromValue(1u),
         QVariant::fromValue(4u), QVariant::fromValue(QDBusVariant(QByteArray("\x01\x02\x03\x04")))});
    EXPECT_EQ(mismatch.errorMessage(),
              QStringLiteral("39: In invalid parameter was specified, Invalid VARIANT "
                             "type.  Expected (VT_BYREF | VT_ARRAY | VT_I4)."));
}

TEST_F(AutomationBus, LogFileMustBeARegularFile)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarnwick-automation-log";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(folder / "profile", folder / "link.log");
    const QString path = m_client.Create();
    const QDBusMessage refused = m_client.Call(path, kInterface, QStringLiteral("CreateLogFile"),
                                               {QString::fromStdString((folder / "link.log").string())});
    EXPECT_EQ(refused.errorName(), QStringLiteral("com.hollisden.Tarnwick.Error.InvalidParameter"));
    EXPECT_FALSE(std::filesystem::exists(folder / "profile"));
    const QDBusMessage created = m_client.Call(path, kInterface, QStringLiteral("CreateLogFile"),
                                               {QString::fromStdString((folder / "plain.log").string())});
    EXPECT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    std::filesystem::remove_all(folder);
}
// Packet capture switched on and off over the bus, against the simulated probe system.
class CaptureOverBus : public ProbeSystemFixture
{
protected:
    void SetUp() override
    {
        ProbeSystemFixture::SetUp();
        m_host.pes = model.ActivePEs;
        m_host.connections = model.ActiveConnections;
        QString error;
        ASSERT_TRUE(m_service.Start(error)) << error.toStdString();
    }

    FakeAutomationHost m_host;
    CAutomationService m_service{m_host, QDBusConnection::sessionBus()};
    BusClient m_client{QStringLiteral("capture")};
};

TEST_F(CaptureOverBus, EnableAndDisableProbeCopyTheTargetsPacketsAndStopAgain)
{
    const QString path = m_client.Create();
    auto u = [](uint32_t v) { return QVariant::fromValue(v); };
    const QVariantList mode1{
        QVariant::fromValue(uchar{1}), u(kSourceID), u(kTargetID), u(3), u(1), u(0), u(2),
        QVariant::fromValue(false)};
    const QDBusMessage on = m_client.Call(path, kInterface, QStringLiteral("EnableProbe"), mode1);
    ASSERT_EQ(on.type(), QDBusMessage::ReplyMessage) << on.errorMessage().toStdString();
    EXPECT_TRUE(on.arguments().value(0).toBool());
    std::vector<uint32_t> copied = SendFromSource(kTargetID);
    std::ranges::sort(copied);
    EXPECT_EQ(copied, (std::vector<uint32_t>{kProcessor, kTarget}));
    const QDBusMessage again = m_client.Call(path, kInterface, QStringLiteral("EnableProbe"), mode1);
    EXPECT_EQ(again.errorMessage().toStdString().rfind("65: ", 0), 0u) << again.errorMessage().toStdString();
    EXPECT_TRUE(again.errorMessage().endsWith(QStringLiteral(", Unable to enable probe.")));

    const QDBusMessage off = m_client.Call(path, kInterface, QStringLiteral("DisableProbe"));
    ASSERT_EQ(off.type(), QDBusMessage::ReplyMessage) << off.errorMessage().toStdString();
    EXPECT_EQ(SendFromSource(kTargetID), std::vector<uint32_t>{kTarget});
}
} // namespace
