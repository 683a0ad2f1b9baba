#include "QtMenuHelpers.h"

#include "CommandTable.h"
#include "MenuHelpers.h"

#include <QAction>
#include <QMenu>

int32_t FindMenuItemByText(const QMenu* menu, const QString& text)
{
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i)
        if (MenuTextEquals(actions[i]->text().toStdString(), text.toStdString()))
            return static_cast<int32_t>(i);
    return -1;
}

void UpdateMenuItemsUI(QMenu* menu)
{
    for (QAction* action : menu->actions())
    {
        if (action->isSeparator())
            continue;
        if (QMenu* child = action->menu())
            UpdateMenuItemsUI(child);
        else
            CCommandTable::UpdateAction(action);
    }
}

bool TrackPopupMenuResource(CCommandTable& owner, int32_t resourceId, QPoint globalPos)
{
    const MenuEntry* resource = owner.MenuResource(resourceId);
    if (resource == nullptr || resource->items.empty() ||
        resource->items.front().kind != MenuEntry::Kind::SubMenu)
        return false;
    QMenu* menu = owner.BuildMenu(resource->items.front(), nullptr);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    UpdateMenuItemsUI(menu);
    menu->popup(globalPos);
    return true;
}
