#include "ProfileGraph.h"

#include "DynamicDGDlgLogic.h"

#include <QPainter>

CProfileGraph::CProfileGraph(const CDynamicDGDlgLogic& logic, QWidget* parent)
    : QFrame(parent), m_logic(logic)
{
    setMinimumSize(sizeHint());
}

void CProfileGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    for (const CDynamicDGDlgLogic::Bar& bar : m_logic.Bars(frame.width(), frame.height()))
        p.fillRect(QRect(frame.left() + bar.x, frame.top() + bar.y, bar.width, bar.height),
                   QColor::fromRgba(bar.selected ? CDynamicDGDlgLogic::kSelectedColour
                                                 : CDynamicDGDlgLogic::kBarColour));
    p.setPen(QPen(QColor::fromRgba(CDynamicDGDlgLogic::kFrameColour), 1));
    p.drawRect(frame);
}
