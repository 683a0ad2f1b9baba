#pragma once

#include <QProxyStyle>

class QStyleOptionSlider;

// The application's style for the view's vertical scroll bar, with its groove and handle kept as pictures.
// A wheel step repaints the whole bar, and Qt's painter hands every operation of more than 96 rows (the
// groove's fill and edges, a long handle) to its thread pool and waits for it: on a busy machine that
// wait cost a step about as much as painting what scrolled in. The pictures are shown in bands of fewer
// rows, which stay on this thread; the pixels are the same.
class CScrollBarStyle : public QProxyStyle
{
public:
    // Over the style the application uses now.
    CScrollBarStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    // part of bar as the style draws it over area (in the bar's coordinates), kept while nothing it
    // depends on changes.
    QPixmap Picture(const QStyleOptionSlider& bar, SubControl part, const QRect& area,
                    const QWidget* widget) const;
    // picture over area, in bands of rows.
    static void Show(QPainter& painter, const QPixmap& picture, const QRect& area);
};
