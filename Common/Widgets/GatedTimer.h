#pragma once

#include <QObject>
#include <QTimer>

// A repeating timer for the windows that poll the target (monitors, health checks, the watch window):
// Tick is emitted only while the busy gate is open, so a tick that falls inside a long operation's
// message pump is skipped instead of putting its traffic between the operation's steps.
class CGatedTimer : public QObject
{
    Q_OBJECT

public:
    explicit CGatedTimer(QObject* parent = nullptr);

    void Start(int intervalMs);
    void Stop();
    bool IsActive() const { return m_timer.isActive(); }
    int Skipped() const { return m_skipped; }

signals:
    void Tick();

private:
    void Timeout();

    QTimer m_timer;
    int m_skipped = 0;
};
