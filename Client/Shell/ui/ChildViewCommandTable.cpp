// The view's commands and its popup menus.
#include "ChildView.h"

#include "CommandTable.h"
#include "GroupPropertiesDlg.h"
#include "MenuEntry.h"
#include "QtMenuHelpers.h"

#include <QAction>
#include <QMenu>

namespace
{
enum CommandId : int32_t
{
    kUndo = 57643,
    kRedo = 57644,
    kCopyMap = 32869,
    kPrint = 57607,
    kPrintPreview = 57609,
    kGroup = 34017,
    kOpenGroup = 34026,
    kGroupProperties = 34024,
    kPrevious = 34019,
    kNext = 34020,
    kActiveMap = 33072,
    kTemplateMap = 33071,
    kSelectAll = 32811,
    kMapSize = 32832,
    kAutosize = 33081,
};

QString Icon(const char* name)
{
    return QStringLiteral(":/view/%1.svg").arg(QLatin1String(name));
}

// The background popup: the view's own commands on the map as a whole.
MenuEntry BackgroundMenu()
{
    using E = MenuEntry;
    return E::SubMenu("",
                      {E::Command(kUndo), E::Command(kRedo), E::Separator(), E::Command(kCopyMap),
                       E::Command(kSelectAll), E::Separator(), E::Command(kGroup), E::Command(kPrevious),
                       E::Command(kNext), E::Separator(), E::Command(kActiveMap), E::Command(kTemplateMap),
                       E::Separator(), E::Command(kMapSize), E::Command(kAutosize)});
}
} // namespace

std::vector<int32_t> CChildView::ToolBarCommands()
{
    return {kUndo, kRedo, 0, kCopyMap, kPrint, 0, kGroup, kPrevious, kNext, 0, kActiveMap, kTemplateMap};
}

void CChildView::AddCommands()
{
    CChildViewLogic& logic = m_logic;
    auto after = [this](std::function<void()> run)
    {
        return [this, run]
        {
            run();
            UpdateMapSize();
        };
    };
    CCommandTable& table = *m_commands;
    table.Add({kUndo,
               tr("&Undo"),
               QKeySequence::Undo,
               {},
               tr("Undo the last change of the map"),
               "edit-undo",
               Icon("map-undo"),
               [&logic] { return logic.CanUndo(); },
               {},
               {},
               after([&logic] { logic.Undo(); })});
    table.Add({kRedo,
               tr("&Redo"),
               QKeySequence::Redo,
               {},
               tr("Redo the change undone"),
               "edit-redo",
               Icon("map-redo"),
               [&logic] { return logic.CanRedo(); },
               {},
               {},
               after([&logic] { logic.Redo(); })});
    table.Add({kCopyMap,
               tr("&Copy Map to Clipboard"),
               QKeySequence::UnknownKey,
               {},
               tr("Copy the map to the clipboard as a picture"),
               "edit-copy",
               Icon("map-copy"),
               {},
               {},
               {},
               [this] { CopyMapToClipboard(); }});
    table.Add({kPrint,
               tr("&Print..."),
               QKeySequence::Print,
               {},
               tr("Print the map"),
               "document-print",
               Icon("map-print"),
               WhenIdle(),
               {},
               {},
               [this] { PrintMap(); }});
    table.Add({kPrintPreview,
               tr("Print Pre&view"),
               QKeySequence::UnknownKey,
               {},
               tr("Show the printed map"),
               "document-print-preview",
               Icon("map-print-preview"),
               WhenIdle(),
               {},
               {},
               [this] { PrintPreview(); }});
    table.Add({kGroup,
               tr("Group"),
               QKeySequence::UnknownKey,
               {},
               tr("Group the selected nodes"),
               {},
               Icon("map-group"),
               [&logic] { return logic.CanGroup(); },
               {},
               {},
               after([&logic] { logic.Group(); })});
    table.Add({kOpenGroup,
               tr("&Open"),
               QKeySequence::UnknownKey,
               {},
               tr("Open the group"),
               {},
               Icon("map-group-open"),
               [&logic] { return logic.CanOpenGroup(); },
               {},
               {},
               after([&logic] { logic.OpenContextGroup(); })});
    table.Add({kGroupProperties,
               tr("&Properties..."),
               QKeySequence::UnknownKey,
               {},
               tr("Name the group"),
               {},
               Icon("map-group-properties"),
               [&logic] { return logic.CanOpenGroup(); },
               {},
               {},
               [this] { ShowGroupProperties(); }});
    table.Add({kPrevious,
               tr("Previous"),
               QKeySequence::UnknownKey,
               {},
               tr("Back to the view shown before"),
               "go-previous",
               Icon("map-view-previous"),
               [&logic] { return logic.CanPrevious(); },
               {},
               {},
               after([&logic] { logic.Previous(); })});
    table.Add({kNext,
               tr("Next"),
               QKeySequence::UnknownKey,
               {},
               tr("On to the grouped view"),
               "go-next",
               Icon("map-view-next"),
               [&logic] { return logic.CanNext(); },
               {},
               {},
               after([&logic] { logic.Next(); })});
    table.Add({kActiveMap,
               tr("Active Map"),
               QKeySequence::UnknownKey,
               {},
               tr("Show the active map"),
               {},
               Icon("map-active"),
               {},
               [&logic] { return !logic.IsTemplateShown(); },
               {},
               after([&logic] { logic.ShowMap(false); })});
    table.Add({kTemplateMap,
               tr("Template Map"),
               QKeySequence::UnknownKey,
               {},
               tr("Show the template map"),
               {},
               Icon("map-template"),
               {},
               [&logic] { return logic.IsTemplateShown(); },
               {},
               after([&logic] { logic.ShowMap(true); })});
    table.Add({kSelectAll,
               tr("Select &All"),
               QKeySequence::SelectAll,
               {},
               tr("Select every node of the view"),
               "edit-select-all",
               {},
               {},
               {},
               {},
               [this, &logic]
               {
                   logic.SelectAll();
                   Repaint();
               }});
    table.AddMenuResource(ContextMenuChoice::kBackgroundMenu, MenuEntry::SubMenu("", {BackgroundMenu()}));
    table.AddMenuResource(
        ContextMenuChoice::kGroupMenu,
        MenuEntry::SubMenu("", {MenuEntry::SubMenu("", {MenuEntry::Command(kOpenGroup),
                                                        MenuEntry::Command(kGroupProperties)})}));
}

void CChildView::ShowGroupProperties()
{
    // The map keeps a group's name (its label) only: the description starts empty and is not stored.
    CGroupPropertiesDlg dialog(this);
    dialog.SetFields(m_logic.ContextGroupName(), {});
    if (dialog.exec() == QDialog::Accepted)
    {
        m_logic.RenameContextGroup(dialog.GroupName());
        Repaint();
    }
}

QMenu* CChildView::BuildContextMenu(QPoint at)
{
    const ContextMenuChoice choice = m_logic.ContextMenu(IntPoint{at.x(), at.y()});
    auto* popup = new QMenu(this);
    FillContextMenu(*popup, choice);
    emit ContextMenuAboutToShow(choice.Menu, popup);
    if (popup->actions().isEmpty())
    {
        delete popup;
        return nullptr;
    }
    // Every item's rules are asked as the popup opens, whoever added the item, over the context just
    // recorded: no state of an earlier click or of an earlier tick shows.
    connect(popup, &QMenu::aboutToShow, popup, [popup] { UpdateMenuItemsUI(popup); });
    return popup;
}

void CChildView::FillContextMenu(QMenu& popup, const ContextMenuChoice& choice)
{
    if (const MenuEntry* resource = m_commands->MenuResource(choice.Menu);
        resource && !resource->items.empty())
    {
        QMenu* built = m_commands->BuildMenu(resource->items.front(), &popup);
        popup.addActions(built->actions());
    }
    bool separated = popup.actions().isEmpty();
    for (const MenuItem& item : choice.DeviceItems)
    {
        QAction* action = m_commands->Find(item.id);
        action = action || !m_frameCommands ? action : m_frameCommands->Find(item.id);
        if (action)
        {
            if (!separated)
            {
                popup.addSeparator();
                separated = true;
            }
            popup.addAction(action);
        }
    }
}
