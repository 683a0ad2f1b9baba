#include "MenuTexts.h"

#include <QAction>
#include <QMenu>

QStringList MenuTexts(const QMenu& menu)
{
    QStringList out;
    for (QAction* action : menu.actions())
        if (!action->isSeparator())
            out << action->text() + (action->isEnabled() ? "" : " (off)");
    return out;
}
