#include "TitleFitter.h"

#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLayout>

#include <algorithm>

namespace
{
// Advances are rounded to whole pixels; the text is laid out with fractions.
constexpr int kRounding = 8;
} // namespace

int CTitleFitter::TitleWidth(const QWidget& window)
{
    QFont font = window.font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + kTitleBarExtras + kRounding;
}

void CTitleFitter::Fit(QWidget& window)
{
    const int needed = TitleWidth(window);
    // A layout that fixes the window's size would take the width back: the window stays fixed, at the
    // wider of its layout's width and its title's.
    if (QLayout* layout = window.layout(); layout && layout->sizeConstraint() == QLayout::SetFixedSize)
    {
        layout->setSizeConstraint(QLayout::SetMinimumSize);
        const QSize hint = window.sizeHint();
        window.setFixedSize(std::max(hint.width(), needed), hint.height());
        return;
    }
    if (window.minimumWidth() < needed)
        window.setMinimumWidth(needed);
    if (window.width() < needed)
        window.resize(needed, window.height());
}

bool CTitleFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange)
        if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
            Fit(*dialog);
    return QObject::eventFilter(watched, event);
}
