#include "DBusProbeAutomation.h"

#include <QDBusArgument>
#include <QDBusObjectPath>

namespace
{
const QString kService = QStringLiteral("com.hollisden.Tarnwick");
const QString kFactoryPath = QStringLiteral("/com/hollisden/Tarnwick");
const QString kFactoryInterface = QStringLiteral("com.hollisden.Tarnwick.AutomationFactory");
const QString kInterface = QStringLiteral("com.hollisden.Tarnwick.Automation");

// Errors of the bus itself: the call never reached Tarnwick or was never answered.
bool IsBusError(const QString& name)
{
    return name.startsWith(QLatin1String("org.freedesktop.DBus.Error.")) ||
           name.startsWith(QLatin1String("org.qtproject."));
}

QByteArray ToBytes(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}
} // namespace

std::unique_ptr<IProbeAutomation> CDBusProbeAutomation::Create(std::string& error)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
    {
        error = "There is no session bus: " + bus.lastError().message().toStdString();
        return nullptr;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kFactoryPath, kFactoryInterface, QStringLiteral("Create"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1 ||
        !reply.arguments()[0].canConvert<QDBusObjectPath>())
    {
        error = "Is Tarnwick running?  " + reply.errorMessage().toStdString();
        return nullptr;
    }
    return std::make_unique<CDBusProbeAutomation>(bus, reply.arguments()[0].value<QDBusObjectPath>().path());
}

ProbeAutomationFactory CDBusProbeAutomation::Factory()
{
    return [](std::string& error) { return Create(error); };
}

CDBusProbeAutomation::CDBusProbeAutomation(QDBusConnection bus, QString path)
    : m_bus(std::move(bus)), m_path(std::move(path))
{
}

CDBusProbeAutomation::~CDBusProbeAutomation()
{
    QVariantList unused;
    Call("Release", {}, unused);
}

bool CDBusProbeAutomation::Call(const char* method, const QVariantList& arguments, QVariantList& results,
                                int timeoutMs)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, m_path, kInterface, QString::fromLatin1(method));
    call.setArguments(arguments);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, timeoutMs);
    m_noAnswer.clear();
    if (reply.type() == QDBusMessage::ReplyMessage)
    {
        results = reply.arguments();
        return true;
    }
    if (reply.type() != QDBusMessage::ErrorMessage || IsBusError(reply.errorName()))
        m_noAnswer = reply.errorMessage().isEmpty() ? "no reply" : reply.errorMessage().toStdString();
    return false;
}

bool CDBusProbeAutomation::CallBytes(const char* method, const QVariantList& arguments,
                                     std::vector<uint8_t>& bytes, int timeoutMs)
{
    QVariantList results;
    if (!Call(method, arguments, results, timeoutMs) || results.size() != 1)
        return false;
    const QByteArray data = results[0].toByteArray();
    bytes.assign(data.begin(), data.end());
    return true;
}

bool CDBusProbeAutomation::IsConnected(bool& connected)
{
    QVariantList results;
    if (!Call("IsConnected", {}, results) || results.size() != 1)
        return false;
    connected = results[0].toBool();
    return true;
}

bool CDBusProbeAutomation::MaintRead(uint32_t localPort, uint32_t destId, uint32_t hopCount, uint32_t offset,
                                     uint32_t wordCount, uint32_t stride, std::vector<int32_t>& words)
{
    QVariantList results;
    const QVariantList arguments{QVariant::fromValue(uchar(localPort)), QVariant::fromValue(uint(destId)),
                                 QVariant::fromValue(uchar(hopCount)),  QVariant::fromValue(uint(offset)),
                                 QVariant::fromValue(uint(wordCount)),  QVariant::fromValue(uint(stride))};
    if (!Call("MaintRead", arguments, results) || results.size() != 1)
        return false;
    words.clear();
    if (results[0].canConvert<QDBusArgument>())
    {
        const QDBusArgument array = results[0].value<QDBusArgument>();
        array.beginArray();
        while (!array.atEnd())
        {
            int value = 0;
            array >> value;
            words.push_back(value);
        }
        array.endArray();
        return true;
    }
    for (const QVariant& word : results[0].toList())
        words.push_back(word.toInt());
    return true;
}

bool CDBusProbeAutomation::FlashWrite(uint32_t addressHigh, uint32_t addressLow,
                                      const std::vector<uint8_t>& bytes)
{
    QVariantList results;
    const QVariantList arguments{QVariant::fromValue(uint(addressHigh)),
                                 QVariant::fromValue(uint(addressLow)),
                                 QVariant::fromValue(uint(bytes.size())), ToBytes(bytes)};
    return Call("FlashWrite", arguments, results, kFlashTimeoutMs) && results.size() == 1 &&
           results[0].toBool();
}

bool CDBusProbeAutomation::FlashRead(uint32_t addressHigh, uint32_t addressLow, uint32_t byteCount,
                                     std::vector<uint8_t>& bytes)
{
    return CallBytes("FlashRead",
                     {QVariant::fromValue(uint(addressHigh)), QVariant::fromValue(uint(addressLow)),
                      QVariant::fromValue(uint(byteCount))},
                     bytes, kFlashTimeoutMs);
}

bool CDBusProbeAutomation::GetOstrel(uint32_t byteCount, std::vector<uint8_t>& bytes)
{
    return CallBytes("GetOstrel", {QVariant::fromValue(uint(byteCount))}, bytes, kFlashTimeoutMs);
}

bool CDBusProbeAutomation::SetOstrel(const std::vector<uint8_t>& bytes)
{
    QVariantList results;
    return Call("SetOstrel", {QVariant::fromValue(uint(bytes.size())), ToBytes(bytes)}, results,
                kFlashTimeoutMs) &&
           results.size() == 1 && results[0].toBool();
}

bool CDBusProbeAutomation::GetLastError(int32_t& status)
{
    const std::string noAnswer = m_noAnswer;
    QVariantList results;
    const bool ok = Call("GetLastError", {}, results) && results.size() == 1;
    if (ok)
        status = results[0].toInt();
    m_noAnswer = noAnswer; // the question is about the call before
    return ok;
}

bool CDBusProbeAutomation::GetLastErrorString(std::string& text)
{
    const std::string noAnswer = m_noAnswer;
    QVariantList results;
    const bool ok = Call("GetLastErrorString", {}, results) && results.size() == 1;
    if (ok)
        text = results[0].toString().toStdString();
    m_noAnswer = noAnswer;
    return ok;
}
