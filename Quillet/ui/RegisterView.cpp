/*
 * Connects a widget to the register editing logic: painting and left-button mouse input are handed
 * on, and the logic does the drawing and keeps the drag state. Each forwarded mouse event
 * schedules a repaint and emits Edited, whether or not it changed a value.
 */
#include "RegisterView.h"

#include "QtCanvas.h"
#include "RegisterEditLogic.h"

#include <QMouseEvent>
#include <QPainter>

CRegisterView::CRegisterView(CRegisterEditLogic& logic, QWidget* parent) : QWidget(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("registerView"));
    // With a fixed policy, layouts give the widget exactly its sizeHint, which comes from the
    // logic's drawing area.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CRegisterView::sizeHint() const
{
    return {CRegisterEditLogic::AreaWidth(), m_logic.AreaHeight()};
}

void CRegisterView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CQtCanvas canvas(painter);
    m_logic.Draw(canvas);
}

void CRegisterView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_logic.MousePress(event->position().toPoint().x(), event->position().toPoint().y());
    update();
    emit Edited();
}

void CRegisterView::mouseMoveEvent(QMouseEvent* event)
{
    // Without a drag, moves cause neither a repaint nor an Edited signal.
    if (!m_logic.Dragging())
        return;
    m_logic.MouseMove(event->position().toPoint().x(), event->position().toPoint().y());
    update();
    emit Edited();
}

void CRegisterView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_logic.MouseRelease(event->position().toPoint().x(), event->position().toPoint().y());
    update();
    emit Edited();
}
