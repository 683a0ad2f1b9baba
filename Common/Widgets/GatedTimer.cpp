#include "GatedTimer.h"

#include "BusyGate.h"

CGatedTimer::CGatedTimer(QObject* parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &CGatedTimer::Timeout);
}

void CGatedTimer::Start(int intervalMs)
{
    m_timer.start(intervalMs);
}

void CGatedTimer::Stop()
{
    m_timer.stop();
}

void CGatedTimer::Timeout()
{
    if (CBusyGate::Instance().IsBusy())
    {
        ++m_skipped;
        return;
    }
    emit Tick();
}
