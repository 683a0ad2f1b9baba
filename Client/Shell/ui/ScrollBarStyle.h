#pragma once

#include <QProxyStyle>

// The application's style for the view's vertical scroll bar, with the groove kept as a picture. A wheel
// step repaints the whole bar, and Qt's painter hands every operation of more than 96 rows (the groove's
// fill and edges) to its thread pool and waits for it: on a busy machine that wait cost a step about as
// much as painting what scrolled in. The picture is shown in bands of fewer rows, which stay on this
// thread; the pixels are the same.
class CScrollBarStyle : public QProxyStyle
{
public:
    // Over the style the application uses now.
    CScrollBarStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};
