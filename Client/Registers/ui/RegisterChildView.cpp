/*
 * Draws the registers of CRegisterEditor in a scrollable pane and turns mouse positions into
 * register hits. The scroll bar values are the link between both: painting passes them to the
 * editor as an offset, and Hit adds them back to the mouse position. The owner must call
 * UpdateLayout whenever the height of the drawing changes.
 */
#include "RegisterChildView.h"

#include "QtCanvas.h"
#include "RegisterEditor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

CRegisterChildView::CRegisterChildView(CRegisterEditor& editor, QWidget* parent)
    : QAbstractScrollArea(parent), m_editor(editor)
{
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    UpdateLayout();
}

// Example: a pane 1000 pixels high in a 400 pixel viewport gives a range of 0 to 600, a page of
// 380 and a line of 20. A drawing that fits gets the range 0 to 0. Steps are at least 1, since 5 %
// of a viewport under 20 pixels would round down to 0.
void CRegisterChildView::UpdateLayout()
{
    QSize client = viewport()->size();
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    v->setRange(0, std::max(m_editor.PaneHeight() - client.height(), 0));
    v->setPageStep(std::max(client.height() * 95 / 100, 1));
    v->setSingleStep(std::max(client.height() * 5 / 100, 1));
    h->setRange(0, std::max(CRegisterEditor::kPaneWidth - client.width(), 0));
    h->setPageStep(std::max(client.width() * 95 / 100, 1));
    h->setSingleStep(std::max(client.width() * 5 / 100, 1));
    viewport()->update();
}

QSize CRegisterChildView::sizeHint() const
{
    // The whole drawing width and room for a few registers.
    return {CRegisterEditor::kPaneWidth + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(), 560};
}

void CRegisterChildView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    CQtCanvas canvas(painter);
    m_editor.Draw(canvas, horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CRegisterChildView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateLayout();
}

std::optional<size_t> CRegisterChildView::Hit(const QPoint& pos, RegisterHitInfo& hit) const
{
    // With the vertical bar at 300, a click at y 20 tests y 320 of the drawing.
    return m_editor.HitTest(pos.x() + horizontalScrollBar()->value(), pos.y() + verticalScrollBar()->value(),
                            hit);
}

void CRegisterChildView::mousePressEvent(QMouseEvent* event)
{
    RegisterHitInfo hit;
    std::optional<size_t> entry = Hit(event->pos(), hit);
    if (event->button() == Qt::RightButton && entry)
        emit contextMenuAt(static_cast<int>(*entry), hit, event->globalPosition().toPoint());
    else if (event->button() == Qt::LeftButton && entry)
        emit clicked(static_cast<int>(*entry), hit);
    else if (event->button() == Qt::LeftButton)
        emit clickedOutside();
}

// Qt sends the first press of a double click to mousePressEvent, so clicked has already been
// emitted by now.
void CRegisterChildView::mouseDoubleClickEvent(QMouseEvent* event)
{
    RegisterHitInfo hit;
    std::optional<size_t> entry = Hit(event->pos(), hit);
    if (event->button() != Qt::LeftButton)
        return;
    if (entry)
        emit doubleClicked(static_cast<int>(*entry), hit);
    else
        emit clickedOutside();
}

void CRegisterChildView::wheelEvent(QWheelEvent* event)
{
    // Touchpads send many small steps: a page (or a line with Shift) per whole notch of 120.
    m_wheelRemainder += event->angleDelta().y() + event->angleDelta().x();
    // Three steps of 50 add up to 150: one notch, with 30 kept for the next event. Division and
    // remainder both keep the sign, so scrolling the other way adds up alike.
    int notches = m_wheelRemainder / 120;
    m_wheelRemainder %= 120;
    bool horizontal = event->modifiers() & Qt::ControlModifier;
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    int step = (event->modifiers() & Qt::ShiftModifier) ? bar->singleStep() : bar->pageStep();
    // A positive delta moves towards the start, hence the minus; setValue clamps to the range.
    bar->setValue(bar->value() - notches * step);
    event->accept();
}
