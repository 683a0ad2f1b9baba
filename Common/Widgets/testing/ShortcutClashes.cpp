#include "ShortcutClashes.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <map>
#include <set>

namespace
{
// The Alt key of a menu title: the letter after the first '&' that is not doubled.
QKeySequence AltKey(const QString& title)
{
    for (qsizetype i = 0; i + 1 < title.size(); ++i)
        if (title[i] == u'&')
        {
            if (title[i + 1] == u'&')
            {
                ++i;
                continue;
            }
            return QKeySequence(QStringLiteral("Alt+") + title[i + 1].toUpper());
        }
    return {};
}

// The window a menu belongs to: that of the first parent that is not a menu.
const QWidget* OwnerWindow(const QWidget& widget)
{
    const QWidget* owner = &widget;
    while (qobject_cast<const QMenu*>(owner) && owner->parentWidget())
        owner = owner->parentWidget();
    return owner->window();
}

void CollectMenu(const QMenu& menu, std::set<const QAction*>& actions)
{
    for (QAction* action : menu.actions())
    {
        actions.insert(action);
        if (action->menu())
            CollectMenu(*action->menu(), actions);
    }
}
} // namespace

QStringList ShortcutClashes(const QWidget& window)
{
    // Every action the window's keys can reach: its own, its children's and those of its menus.
    std::set<const QAction*> actions;
    for (QAction* action : window.actions())
        actions.insert(action);
    for (const QWidget* child : window.findChildren<QWidget*>())
        if (OwnerWindow(*child) == &window)
            for (QAction* action : child->actions())
                actions.insert(action);
    for (const QMenu* menu : window.findChildren<QMenu*>())
        if (OwnerWindow(*menu) == &window)
            CollectMenu(*menu, actions);

    std::map<QString, QStringList> meanings;
    for (const QAction* action : actions)
        for (const QKeySequence& key : action->shortcuts())
            if (!key.isEmpty())
                meanings[key.toString()] << action->text();
    for (const QMenuBar* bar : window.findChildren<QMenuBar*>())
        if (bar->window() == &window)
            for (const QAction* top : bar->actions())
                if (const QKeySequence key = AltKey(top->text()); !key.isEmpty() && top->isVisible())
                    meanings[key.toString()] << QStringLiteral("menu ") + top->text();

    QStringList clashes;
    for (const auto& [key, what] : meanings)
        if (what.size() > 1)
            clashes << key + QStringLiteral(": ") + what.join(QStringLiteral(", "));
    return clashes;
}
