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
} // namespace

CScrollBarStyle::CScrollBarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void CScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar || bar->orientation == Qt::Horizontal ||
        bar->rect.height() <= kBand || !(bar->subControls & SC_ScrollBarGroove))
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The groove does not move with the handle: drawn once as a picture, shown a band at a time, and the
    // rest drawn over it as the style draws it. (Clipping the style's own drawing to bands would start its
    // smoothed lines afresh at each band's edge.)
    const QRect all = bar->rect;
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QString key = QStringLiteral("tarnwick-groove-%1x%2@%3-%4-%5-%6")
                            .arg(all.width())
                            .arg(all.height())
                            .arg(ratio)
                            .arg(int(bar->state))
                            .arg(int(bar->activeSubControls))
                            .arg(bar->palette.cacheKey());
    QPixmap groove;
    if (!QPixmapCache::find(key, &groove))
    {
        groove = QPixmap((QSizeF(all.size()) * ratio).toSize());
        groove.setDevicePixelRatio(ratio);
        groove.fill(Qt::transparent);
        QStyleOptionSlider alone = *bar;
        alone.rect.moveTopLeft(QPoint(0, 0));
        alone.subControls = SC_ScrollBarGroove;
        QPainter drawing(&groove);
        QProxyStyle::drawComplexControl(control, &alone, &drawing, widget);
        drawing.end();
        QPixmapCache::insert(key, groove);
    }
    for (int top = 0; top < all.height(); top += kBand)
    {
        const QRectF band(0, top, all.width(), std::min(kBand, all.height() - top));
        painter->drawPixmap(band.translated(all.topLeft()), groove,
                            QRectF(band.topLeft() * ratio, band.size() * ratio));
    }
    QStyleOptionSlider rest = *bar;
    rest.subControls &= ~SC_ScrollBarGroove;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}
