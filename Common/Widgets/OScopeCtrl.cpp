#include "OScopeCtrl.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

COScopeCtrl::COScopeCtrl(QWidget* parent) : QWidget(parent)
{
    m_colors.fill(0xFFFFFF);
    setAttribute(Qt::WA_OpaquePaintEvent);
    DrawGrid();
}

QRect COScopeCtrl::PlotRect() const
{
    const COScopeModel::Rect& p = m_model.Plot();
    return {p.left, p.top, std::max(p.Width(), 1), std::max(p.Height(), 1)};
}

QFont COScopeCtrl::LabelFont() const
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    font.setWeight(QFont::Light);
    return font;
}

void COScopeCtrl::SetTraceCount(int n)
{
    m_model.SetTraceCount(n);
}

void COScopeCtrl::SetAutoRange(bool on, int decimals)
{
    m_model.SetAutoRange(on, decimals);
    DrawGrid();
    Replay();
}

void COScopeCtrl::ShowValues(bool on)
{
    m_showValues = on;
    update();
}

void COScopeCtrl::SetTraceColor(uint32_t colorRef, int trace)
{
    if (trace < 0 || trace >= COScopeModel::kMaxTraces)
        return;
    m_colors[trace] = colorRef;
    DrawGrid();
    Replay();
}

void COScopeCtrl::SetXUnits(const QString& units)
{
    m_xUnits = units;
    DrawGrid();
    Replay();
}

void COScopeCtrl::SetYUnits(const QString& units)
{
    m_yUnits = units;
    DrawGrid();
    Replay();
}

void COScopeCtrl::SetRange(double lower, double upper, int decimals)
{
    m_model.SetRange(lower, upper, decimals);
    DrawGrid();
    Replay();
}

void COScopeCtrl::GetRange(double* lower, double* upper) const
{
    if (lower)
        *lower = m_model.Lower();
    if (upper)
        *upper = m_model.Upper();
}

void COScopeCtrl::AppendPoint(const double* values)
{
    // A hidden chart hears of its new size only when shown.
    const bool resized = m_model.Client().Width() != width() || m_model.Client().Height() != height();
    if (resized)
        m_model.SetClientSize(width(), height());
    if (m_model.AppendPoint(values) || resized)
    {
        DrawGrid();
        Replay();
        return;
    }
    DrawNewPoint();
    update(PlotRect());
}

void COScopeCtrl::Reset()
{
    m_model.Reset();
    DrawGrid();
}

void COScopeCtrl::resizeEvent(QResizeEvent*)
{
    DrawGrid();
    Replay();
}

void COScopeCtrl::DrawGrid()
{
    m_model.SetClientSize(width(), height());
    const QSize size(std::max(width(), 1), std::max(height(), 1));
    if (m_gridImage.size() != size)
        m_gridImage = QImage(size, QImage::Format_RGB32);
    m_gridImage.fill(FromColorRef(m_background));
    const QRect plot = PlotRect();
    QPainter p(&m_gridImage);
    const QColor grid = FromColorRef(m_grid);
    p.setPen(grid);
    p.drawRect(QRect(plot.topLeft() - QPoint(1, 1), plot.bottomRight() + QPoint(1, 1)));
    const int middle = (plot.top() + plot.bottom()) / 2;
    for (int row : {middle - plot.height() / 4, middle, middle + plot.height() / 4})
        for (int x = plot.left(); x < plot.right(); x += 4)
            m_gridImage.setPixelColor(x, row, grid);
    p.setFont(LabelFont());
    const int d = m_model.Decimals();
    const QString upper = QString::asprintf("%.*f", d, m_model.Upper());
    const QString lower = QString::asprintf("%.*f", d, m_model.Lower());
    const QFontMetrics metrics(p.font());
    p.drawText(QRect(0, plot.top(), plot.left() - 4, metrics.height()), Qt::AlignRight | Qt::AlignTop, upper);
    p.drawText(QRect(0, plot.bottom() - metrics.height(), plot.left() - 4, metrics.height()),
               Qt::AlignRight | Qt::AlignBottom, lower);
    p.drawText(QRect(plot.left(), plot.bottom() + 4, plot.width(), metrics.height()), Qt::AlignHCenter,
               m_xUnits);
    p.save();
    p.translate(plot.left() / 2, middle);
    p.rotate(-90);
    p.drawText(QRect(-plot.height(), -metrics.height() / 2, 2 * plot.height(), metrics.height()),
               Qt::AlignCenter, m_yUnits);
    p.restore();
    p.end();
    if (m_plotImage.size() != plot.size())
        m_plotImage = QImage(plot.size(), QImage::Format_RGB32);
    m_plotImage.fill(FromColorRef(m_background));
    update();
}

// Moves the plot left by the shift and clears the strip that comes in on the right.
void COScopeCtrl::ScrollPlot()
{
    const int shift = std::min(COScopeModel::kShift, m_plotImage.width());
    const int bytes = (m_plotImage.width() - shift) * 4;
    const QRgb background = FromColorRef(m_background).rgb();
    for (int y = 0; y < m_plotImage.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(m_plotImage.scanLine(y));
        std::memmove(line, line + shift, static_cast<size_t>(bytes));
        std::fill(line + m_plotImage.width() - shift, line + m_plotImage.width(), background);
    }
}

// The line from the trace's previous to its current sample, clipped to the plot.
void COScopeCtrl::DrawSegment(int trace)
{
    if (!m_model.HasPrevious(trace))
        return;
    const COScopeModel::Segment s = m_model.NewSegment(trace);
    const QPoint origin(m_model.Plot().left, m_model.Plot().top);
    QPainter p(&m_plotImage);
    p.setClipRect(m_plotImage.rect());
    p.setPen(FromColorRef(m_colors[trace]));
    p.drawLine(QPoint(s.x0, s.y0) - origin, QPoint(s.x1, s.y1) - origin);
}

void COScopeCtrl::DrawNewPoint()
{
    ScrollPlot();
    for (int t = 0; t < m_model.TraceCount(); ++t)
        DrawSegment(t);
    m_model.AdvancePoints();
}

// Draws the kept samples again, the newest at the right edge for every trace.
void COScopeCtrl::Replay()
{
    m_model.ForgetPreviousPoints();
    size_t steps = 0;
    for (int t = 0; t < m_model.TraceCount(); ++t)
        steps = std::max(steps, m_model.History(t).size());
    for (size_t i = 0; i < steps; ++i)
    {
        ScrollPlot();
        for (int t = 0; t < m_model.TraceCount(); ++t)
        {
            const auto& history = m_model.History(t);
            if (i + history.size() < steps)
                continue;
            m_model.SetCurrent(t, history[i + history.size() - steps]);
            DrawSegment(t);
            m_model.AdvancePoint(t);
        }
    }
    update();
}

void COScopeCtrl::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setClipRegion(event->region());
    p.drawImage(0, 0, m_gridImage);
    p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    p.drawImage(PlotRect().topLeft(), m_plotImage);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!m_showValues)
        return;
    p.setFont(LabelFont());
    for (int t = 0; t < m_model.TraceCount(); ++t)
    {
        if (m_model.History(t).empty())
            continue;
        p.setPen(FromColorRef(m_colors[t]));
        p.drawText(QPoint(width() / 5 * (t + 1), m_model.Plot().bottom + 4 + QFontMetrics(p.font()).ascent()),
                   QString::asprintf("%.*f ", m_model.Decimals(), m_model.Current(t)));
    }
}
