#include "ScrollBarStyle.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>

namespace
{
// Fewer rows than the painter hands to other threads.
constexpr int kBand = 64;
// How far the style draws a handle's outline beyond its rectangle.
constexpr int kOutline = 2;
} // namespace

CScrollBarStyle::CScrollBarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void CScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar || bar->orientation == Qt::Horizontal || bar->rect.height() <= kBand)
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The groove does not move with the handle, and the handle only moves: each is drawn once as a picture,
    // shown a band at a time, and the rest (the arrows) drawn as the style draws them. (Clipping the
    // style's own drawing to bands would start its smoothed lines afresh at each band's edge.)
    QStyleOptionSlider rest = *bar;
    if (bar->subControls & SC_ScrollBarGroove)
    {
        Show(*painter, Picture(*bar, SC_ScrollBarGroove, bar->rect, widget), bar->rect);
        rest.subControls &= ~SC_ScrollBarGroove;
    }
    const QRect handle = subControlRect(control, bar, SC_ScrollBarSlider, widget);
    if (bar->subControls & SC_ScrollBarSlider && handle.isValid())
    {
        const QRect area = handle.adjusted(-kOutline, -kOutline, kOutline, kOutline);
        Show(*painter, Picture(*bar, SC_ScrollBarSlider, area, widget), area);
        rest.subControls &= ~SC_ScrollBarSlider;
    }
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}

QPixmap CScrollBarStyle::Picture(const QStyleOptionSlider& bar, SubControl part, const QRect& area,
                                 const QWidget* widget) const
{
    const qreal ratio = widget ? widget->devicePixelRatioF() : qApp->devicePixelRatio();
    const QString key = QStringLiteral("tarnwick-bar-%1-%2x%3-%4x%5@%6-%7-%8-%9")
                            .arg(int(part))
                            .arg(bar.rect.width())
                            .arg(bar.rect.height())
                            .arg(area.width())
                            .arg(area.height())
                            .arg(ratio)
                            .arg(int(bar.state))
                            .arg(int(bar.activeSubControls))
                            .arg(bar.palette.cacheKey());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
    {
        return picture;
    }
    picture = QPixmap((QSizeF(area.size()) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QStyleOptionSlider alone = bar;
    alone.subControls = part;
    QPainter drawing(&picture);
    drawing.translate(-area.topLeft());
    QProxyStyle::drawComplexControl(CC_ScrollBar, &alone, &drawing, widget);
    drawing.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

void CScrollBarStyle::Show(QPainter& painter, const QPixmap& picture, const QRect& area)
{
    const qreal ratio = picture.devicePixelRatio();
    for (int top = 0; top < area.height(); top += kBand)
    {
        const QRectF band(0, top, area.width(), std::min(kBand, area.height() - top));
        painter.drawPixmap(band.translated(area.topLeft()), picture,
                           QRectF(band.topLeft() * ratio, band.size() * ratio));
    }
}
