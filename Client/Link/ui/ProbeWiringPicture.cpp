#include "ProbeWiringPicture.h"

#include <QPainter>

CProbeWiringPicture::CProbeWiringPicture(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(sizeHint());
}

void CProbeWiringPicture::SetMode(int mode)
{
    m_mode = mode;
    update();
}

// Two boxes side by side: the probe (switch with ports 4 and 6, the processor on port 2) and the system
// (its switch between source and target); the mode decides the cables and where the copy is made.
void CProbeWiringPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    p.setPen(QPen(pal.color(QPalette::WindowText), 1));
    const QRectF probe(10, 10, 120, 110);
    const QRectF system(width() - 150, 10, 140, 110);
    p.drawRoundedRect(probe, 6, 6);
    p.drawRoundedRect(system, 6, 6);
    p.drawText(probe.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Tarnwick Probe"));
    p.drawText(system.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Target System"));
    const QRectF probeSwitch(probe.left() + 50, probe.top() + 30, 60, 60);
    const QRectF processor(probe.left() + 8, probe.top() + 45, 34, 30);
    const QRectF systemSwitch(system.left() + 20, system.top() + 30, 60, 60);
    p.drawRect(probeSwitch);
    p.drawRect(processor);
    p.drawRect(systemSwitch);
    p.drawText(processor, Qt::AlignCenter, QStringLiteral("CPU"));
    p.drawText(probeSwitch, Qt::AlignCenter, QStringLiteral("switch"));
    p.drawText(systemSwitch, Qt::AlignCenter, QStringLiteral("switch"));
    p.drawLine(processor.right(), processor.center().y(), probeSwitch.left(), processor.center().y());
    const QPointF source(system.right() - 20, system.top() + 45);
    const QPointF target(system.right() - 20, system.top() + 80);
    p.drawText(QRectF(source.x() - 18, source.y() - 16, 36, 14), Qt::AlignCenter, QStringLiteral("src"));
    p.drawText(QRectF(target.x() - 18, target.y() + 2, 36, 14), Qt::AlignCenter, QStringLiteral("tgt"));
    p.drawLine(QPointF(systemSwitch.right(), source.y()), source);
    p.drawLine(QPointF(systemSwitch.right(), target.y()), target);
    p.setPen(QPen(pal.color(QPalette::Highlight), 2));
    const qreal port4 = probeSwitch.top() + 18, port6 = probeSwitch.top() + 44;
    p.drawLine(QPointF(probeSwitch.right(), port4), QPointF(systemSwitch.left(), port4));
    p.drawText(QPointF(probeSwitch.right() + 3, port4 - 3), QStringLiteral("4"));
    if (m_mode == 2)
    {
        p.drawLine(QPointF(probeSwitch.right(), port6), QPointF(systemSwitch.left(), port6));
        p.drawText(QPointF(probeSwitch.right() + 3, port6 - 3), QStringLiteral("6"));
    }
    // Where the packets are copied.
    const QRectF copier = m_mode == 1 ? systemSwitch : probeSwitch;
    p.drawEllipse(QPointF(copier.center().x(), copier.bottom() - 9), 5, 5);
}
