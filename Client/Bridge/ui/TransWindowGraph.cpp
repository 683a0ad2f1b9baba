#include "TransWindowGraph.h"

#include "ColorRef.h"

#include <QMouseEvent>
#include <QPainter>

CTransWindowGraph::CTransWindowGraph(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(60);
}

void CTransWindowGraph::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_logic.SetSize(width(), height());
}

void CTransWindowGraph::paintEvent(QPaintEvent*)
{
    m_logic.SetSize(width(), height());
    QPainter painter(this);
    painter.fillRect(rect(), FromColorRef(m_background));
    if (m_logic.Axis())
    {
        painter.setPen(Qt::black);
        painter.drawLine(m_logic.PlotLeft(), m_logic.Mid(), m_logic.PlotRight(), m_logic.Mid());
    }
    for (bool upper : {true, false})
        for (int i = 0; i < m_logic.Count(upper); ++i)
        {
            const CTransWindowGraphLogic::Entry& entry = m_logic.At(upper, i);
            if (!entry.shown)
                continue;
            const CTransWindowGraphLogic::Line line = m_logic.LineOf(upper, i);
            painter.fillRect(QRect(line.x0, line.y, std::max(line.x1 - line.x0, 1), 2),
                             FromColorRef(entry.colour));
        }
}

void CTransWindowGraph::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (const auto hit = m_logic.HitTest(at.x(), at.y()))
        emit entryClicked(hit->upper, hit->index);
}
