#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QObject>

class QDBusServiceWatcher;

// The update manager as an automation server on the session bus: the name com.hollisden.Mirlow and the
// factory /com/hollisden/Mirlow, whose Create makes one object per call for the caller; those objects
// offer no methods but Release. While any client holds one, the program stays alive. A client that
// leaves the bus lets go of its objects.
class CMirlowService : public QDBusVirtualObject
{
    Q_OBJECT

public:
    static constexpr const char* kFactoryPath = "/com/hollisden/Mirlow";
    static constexpr const char* kFactoryInterface = "com.hollisden.Mirlow.Application";
    static constexpr const char* kObjectInterface = "com.hollisden.Mirlow.IMirlow";

    explicit CMirlowService(QDBusConnection connection, QObject* parent = nullptr);
    ~CMirlowService() override;

    // Takes the name; false when another update manager has it or there is no bus (then it runs alone).
    bool Start();
    int ClientCount() const { return int(m_owners.size()); }

    // --register and --unregister: the activation file for the running program.
    static bool Register(bool install, std::string& text);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

signals:
    void ClientsChanged();

private:
    void Drop(const QString& path);
    void ClientLeft(const QString& client);

    QDBusConnection m_connection;
    QDBusServiceWatcher* m_watcher;
    QHash<QString, QString> m_owners; // object path -> client
    quint64 m_next = 1;
    bool m_started = false;
};
