#include "ChildView.h"

#include "CommandTable.h"
#include "NetworkViewCommands.h"
#include "QtViewCanvas.h"
#include "ScrollBarStyle.h"
#include "ViewHost.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace
{
IntPoint ToPoint(const QPointF& p)
{
    return IntPoint{int32_t(p.x()), int32_t(p.y())};
}

constexpr int kWheelNotch = 120;
} // namespace

CChildView::CChildView(CViewHost& host, QWidget* parent)
    : QAbstractScrollArea(parent), m_host(host), m_logic(host, this),
      m_commands(std::make_unique<CCommandTable>(this, Qt::WindowShortcut))
{
    InitViewResources();
    MakeNetworkCommands();
    AddCommands();
    setFrameShape(QFrame::StyledPanel); // the client edge, no border of its own
    // A child, so it outlives the bar (made before it) while the view is taken down.
    auto* barStyle = new CScrollBarStyle;
    barStyle->setParent(this);
    verticalScrollBar()->setStyle(barStyle);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    UpdateMapSize();
}

CChildView::~CChildView() = default;

void CChildView::UpdateMapSize()
{
    m_display = m_logic.UpdateMapSize();
    UpdateScrollBars();
    Repaint();
}

void CChildView::Repaint()
{
    viewport()->update();
    emit StateChanged();
}

void CChildView::ClearDragState()
{
    m_logic.ClearDragState();
    viewport()->unsetCursor();
    Repaint();
}

void CChildView::Invalidate(const CanvasRect& area)
{
    viewport()->update(QRect(area.x, area.y, area.width, area.height));
}

void CChildView::UpdateScrollBars()
{
    const QSize page = viewport()->size();
    auto fit = [](QScrollBar* bar, int display, int visible)
    {
        bar->setRange(0, qMax(0, display - visible));
        bar->setPageStep(qMax(1, visible));
        bar->setSingleStep(qMax(1, visible / 10));
    };
    fit(horizontalScrollBar(), m_display.width, page.width());
    fit(verticalScrollBar(), m_display.height, page.height());
    m_logic.SetScroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QSize CChildView::viewportSizeHint() const
{
    return QSize(m_display.width, m_display.height);
}

void CChildView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CChildView::scrollContentsBy(int dx, int dy)
{
    m_logic.SetScroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The map scrolls as a whole: the pixels still in sight move, and only what scrolled in is painted.
    // A drag follows the pointer in the window, so what it draws is painted afresh.
    if (m_logic.IsDraggingNodes() || m_logic.IsRubberBandActive())
    {
        viewport()->update();
        return;
    }
    viewport()->scroll(dx, dy);
}

void CChildView::paintEvent(QPaintEvent* event)
{
    // Qt paints into the window's back buffer and shows it in one piece: the double buffer.
    QPainter painter(viewport());
    Paint(painter, event->region());
}

void CChildView::Paint(QPainter& painter, const QRegion& exposed)
{
    painter.setClipRegion(exposed);
    // The page covers the most of the window: only what lies beside it gets the window's colour.
    const CanvasSize page = m_logic.PageSize();
    const IntPoint corner = m_logic.ToWindow({0, 0});
    const QRegion beside =
        exposed.subtracted(QRect(corner.x, corner.y, std::max(0, page.width), std::max(0, page.height)));
    for (const QRect& rect : beside)
    {
        painter.fillRect(rect, palette().color(QPalette::Base));
    }
    painter.translate(-m_logic.ScrollX(), -m_logic.ScrollY());
    QtViewCanvas canvas(painter);
    m_logic.Render(canvas, false, true, true);
    m_logic.DrawRubberBand(canvas);
}

void CChildView::mousePressEvent(QMouseEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->button() == Qt::LeftButton)
    {
        m_logic.LeftButtonDown(ToPoint(event->position()), shift);
        if (m_logic.IsDraggingNodes())
        {
            viewport()->setCursor(Qt::SizeAllCursor);
        }
    }
    else if (event->button() == Qt::RightButton)
    {
        m_logic.RightButtonDown(ToPoint(event->position()));
    }
    emit StateChanged();
}

void CChildView::mouseMoveEvent(QMouseEvent* event)
{
    m_logic.MouseMove(ToPoint(event->position()));
}

void CChildView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        return;
    }
    m_logic.LeftButtonUp(ToPoint(event->position()), event->modifiers() & Qt::ShiftModifier);
    viewport()->unsetCursor();
    Repaint();
}

void CChildView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        m_logic.DoubleClick(ToPoint(event->position()));
        UpdateMapSize();
    }
}

void CChildView::wheelEvent(QWheelEvent* event)
{
    // A notch scrolls a page, or a line with Shift; vertically, or across with Ctrl.
    const int notches = event->angleDelta().y() / kWheelNotch;
    if (notches == 0)
    {
        return;
    }
    QScrollBar* bar = event->modifiers() & Qt::ControlModifier ? horizontalScrollBar() : verticalScrollBar();
    const int step = event->modifiers() & Qt::ShiftModifier ? bar->singleStep() : bar->pageStep();
    bar->setValue(bar->value() - notches * step);
    event->accept();
}

void CChildView::contextMenuEvent(QContextMenuEvent* event)
{
    // The scroll area hands the viewport's events on in viewport coordinates.
    QMenu* popup = BuildContextMenu(event->pos());
    if (!popup)
    {
        Repaint();
        return;
    }
    popup->setAttribute(Qt::WA_DeleteOnClose);
    connect(popup, &QMenu::aboutToHide, this, &CChildView::Repaint);
    popup->popup(event->globalPos());
}

QImage CChildView::MapImage()
{
    const CanvasSize page = m_logic.PageSize();
    if (page.width <= 0 || page.height <= 0)
    {
        return {};
    }
    QImage image(page.width, page.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QtViewCanvas canvas(painter);
    m_logic.Render(canvas, false, true, false);
    return image;
}

void CChildView::CopyMapToClipboard()
{
    const QImage image = MapImage();
    if (!image.isNull())
    {
        QGuiApplication::clipboard()->setImage(image);
    }
}
