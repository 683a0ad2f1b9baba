#pragma once

#include "ChildView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include <string>

// Right-clicks the view at a map point as the user does (press, release, the context-menu event) and
// reads the popup that opens: its items joined by '|', "-" for a separator and "+" before the text of
// an enabled item. The popup is closed again; an empty text when none opened.
inline std::string RightClickPopup(CChildView& view, IntPoint mapPoint)
{
    const IntPoint at = view.Logic().ToWindow(mapPoint);
    const QPoint local(at.x, at.y);
    QWidget* port = view.viewport();
    const QPoint global = port->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(port, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(port, &release);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, local, global);
    QApplication::sendEvent(port, &menuEvent);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup)
        return {};
    QStringList items;
    for (QAction* action : popup->actions())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : (action->isEnabled() ? "+" : "") + action->text());
    popup->close();
    QApplication::processEvents();
    return items.join(QLatin1Char('|')).toStdString();
}
