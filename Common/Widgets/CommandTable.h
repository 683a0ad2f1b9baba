#pragma once

#include "CommandDef.h"
#include "MenuEntry.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// A program's (or a view's) commands as data: each becomes one QAction, placed in the menus, toolbars
// and context menus built from menu entries. Commands that the table does not hold are left out of
// what it builds, never shown dead. The enable and check rules are asked again before a menu shows,
// whenever the busy gate opens or shuts and after each command; the program calls Update when the
// state the toolbar's rules read changes (a selection, a connection). A command
// whose rule says no at the moment it is triggered (a shortcut pressed before the toolbar caught up) is
// not run.
//
// A frame that holds a view offers commands to the view first: OfferFirstTo(viewTable) makes the view's
// command of an id win over the frame's own when both have one.
class CCommandTable : public QObject
{
    Q_OBJECT

public:
    // owner receives the actions, so that their shortcuts work while it (or a child) has the focus.
    explicit CCommandTable(QWidget* owner, Qt::ShortcutContext context = Qt::WindowShortcut);
    ~CCommandTable() override;

    QAction* Add(const CommandDef& command);
    // A window's table of commands, row by row.
    void AddAll(const std::vector<CommandDef>& commands);
    // The command leaves the table and every menu and toolbar it was placed in (a macro or plug-in gone).
    void Remove(int32_t id);
    void OfferFirstTo(CCommandTable* first) { m_first = first; }
    // The action of id, looked up in the table offered first and then here; nullptr when none has it.
    QAction* Find(int32_t id) const;
    bool Contains(int32_t id) const { return Find(id) != nullptr; }
    // The ids of this table's own commands, ascending.
    std::vector<int32_t> Ids() const;
    // Runs the command when its rule allows it now; false when it was not run.
    bool Execute(int32_t id);

    // A menu resource (its first sub-menu is the popup), for context menus by number.
    void AddMenuResource(int32_t resourceId, const MenuEntry& resource);
    const MenuEntry* MenuResource(int32_t resourceId) const;

    QMenu* BuildMenu(const MenuEntry& subMenu, QWidget* parent);
    // Appends subMenu's items to menu (a popup others fill too), each brought up to date.
    void AppendToMenu(QMenu* menu, const MenuEntry& subMenu);
    void BuildMenuBar(QMenuBar* bar, const std::vector<MenuEntry>& menus);
    // 0 in ids places a separator.
    void BuildToolBar(QToolBar* bar, const std::vector<int32_t>& ids);

    // Asks every rule of this table, and of the table offered first, again.
    void Update();
    // Asks the rules of one action (of whichever table made it).
    static void UpdateAction(QAction* action);

private:
    struct Entry
    {
        CommandDef command;
        QAction* action = nullptr;
    };

    void Apply(const Entry& entry) const;
    bool Allowed(const Entry& entry) const;
    bool Run(const Entry& entry);
    void Triggered(int32_t id);
    void FillMenu(QMenu* menu, const MenuEntry& subMenu);
    const Entry* EntryFor(int32_t id) const;

    QPointer<QWidget> m_owner;
    Qt::ShortcutContext m_context;
    QPointer<CCommandTable> m_first;
    std::map<int32_t, Entry> m_entries;
    std::map<int32_t, MenuEntry> m_menuResources;
    int m_gateListener = 0;
};
