#include "CommandTable.h"

#include "BusyGate.h"
#include "QtMenuHelpers.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

namespace
{
constexpr const char* kTableProperty = "tarnwickCommandTable";

// No separator at the start or end of a menu, nor two in a row (their neighbours may be absent).
void TidySeparators(QWidget* container)
{
    QAction* previous = nullptr;
    for (QAction* action : container->actions())
    {
        if (action->isSeparator() && (previous == nullptr || previous->isSeparator()))
            container->removeAction(action);
        else
            previous = action;
    }
    if (previous && previous->isSeparator())
        container->removeAction(previous);
}
} // namespace

CCommandTable::CCommandTable(QWidget* owner, Qt::ShortcutContext context) : m_owner(owner), m_context(context)
{
    QPointer<CCommandTable> self(this);
    m_gateListener = CBusyGate::Instance().Subscribe(
        [self](bool)
        {
            if (self)
                self->Update();
        });
}

CCommandTable::~CCommandTable()
{
    CBusyGate::Instance().Unsubscribe(m_gateListener);
}

QAction* CCommandTable::Add(const CommandDef& command)
{
    auto* action = new QAction(command.text, this);
    action->setData(command.id);
    action->setProperty(kTableProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    QList<QKeySequence> shortcuts = QKeySequence::keyBindings(command.standardKey);
    if (!command.shortcut.isEmpty() && !shortcuts.contains(command.shortcut))
        shortcuts << command.shortcut;
    action->setShortcuts(shortcuts);
    action->setShortcutContext(m_context);
    action->setStatusTip(command.statusTip);
    if (!command.iconName.isEmpty() || !command.iconFile.isEmpty())
        action->setIcon(QIcon::fromTheme(command.iconName, QIcon(command.iconFile)));
    action->setCheckable(static_cast<bool>(command.checked));
    const int32_t id = command.id;
    connect(action, &QAction::triggered, this, [this, id] { Triggered(id); });
    if (m_owner)
        m_owner->addAction(action);
    Entry& entry = m_entries[id];
    if (entry.action)
        delete entry.action;
    entry = Entry{command, action};
    Apply(entry);
    return action;
}

void CCommandTable::AddAll(const std::vector<CommandDef>& commands)
{
    for (const CommandDef& command : commands)
        Add(command);
}

void CCommandTable::Remove(int32_t id)
{
    const auto found = m_entries.find(id);
    if (found == m_entries.end())
        return;
    delete found->second.action;
    m_entries.erase(found);
}

const CCommandTable::Entry* CCommandTable::EntryFor(int32_t id) const
{
    const auto found = m_entries.find(id);
    return found == m_entries.end() ? nullptr : &found->second;
}

QAction* CCommandTable::Find(int32_t id) const
{
    if (m_first)
        if (QAction* action = m_first->Find(id))
            return action;
    const Entry* entry = EntryFor(id);
    return entry ? entry->action : nullptr;
}

std::vector<int32_t> CCommandTable::Ids() const
{
    std::vector<int32_t> ids;
    for (const auto& [id, entry] : m_entries)
        ids.push_back(id);
    return ids;
}

bool CCommandTable::Execute(int32_t id)
{
    if (m_first && m_first->Contains(id))
        return m_first->Execute(id);
    const Entry* entry = EntryFor(id);
    return entry && Run(*entry);
}

void CCommandTable::Triggered(int32_t id)
{
    if (const Entry* entry = EntryFor(id))
        Run(*entry);
}

bool CCommandTable::Run(const Entry& entry)
{
    if (!Allowed(entry) || !entry.command.handler)
    {
        Apply(entry);
        return false;
    }
    const auto handler = entry.command.handler; // the handler may replace the table's entries
    handler();
    Update();
    return true;
}

bool CCommandTable::Allowed(const Entry& entry) const
{
    return !entry.command.enabled || entry.command.enabled();
}

void CCommandTable::Apply(const Entry& entry) const
{
    QAction* action = entry.action;
    action->setEnabled(Allowed(entry));
    if (entry.command.checked)
        action->setChecked(entry.command.checked());
    if (entry.command.dynamicText)
        action->setText(entry.command.dynamicText());
}

void CCommandTable::Update()
{
    if (m_first)
        m_first->Update();
    for (const auto& [id, entry] : m_entries)
        Apply(entry);
}

void CCommandTable::UpdateAction(QAction* action)
{
    auto* table = qobject_cast<CCommandTable*>(action->property(kTableProperty).value<QObject*>());
    if (table == nullptr)
        return;
    if (const Entry* entry = table->EntryFor(action->data().toInt()); entry && entry->action == action)
        table->Apply(*entry);
}

void CCommandTable::AddMenuResource(int32_t resourceId, const MenuEntry& resource)
{
    m_menuResources[resourceId] = resource;
}

const MenuEntry* CCommandTable::MenuResource(int32_t resourceId) const
{
    if (m_first)
        if (const MenuEntry* resource = m_first->MenuResource(resourceId))
            return resource;
    const auto found = m_menuResources.find(resourceId);
    return found == m_menuResources.end() ? nullptr : &found->second;
}

void CCommandTable::FillMenu(QMenu* menu, const MenuEntry& subMenu)
{
    for (const MenuEntry& item : subMenu.items)
    {
        switch (item.kind)
        {
        case MenuEntry::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuEntry::Kind::SubMenu:
            if (QMenu* child = BuildMenu(item, menu); !child->actions().isEmpty())
                menu->addMenu(child);
            else
                delete child;
            break;
        case MenuEntry::Kind::Command:
            if (QAction* action = Find(item.id))
                menu->addAction(action);
            break;
        }
    }
    TidySeparators(menu);
}

void CCommandTable::AppendToMenu(QMenu* menu, const MenuEntry& subMenu)
{
    FillMenu(menu, subMenu);
    UpdateMenuItemsUI(menu);
}

QMenu* CCommandTable::BuildMenu(const MenuEntry& subMenu, QWidget* parent)
{
    auto* menu = new QMenu(QString::fromStdString(subMenu.text), parent);
    FillMenu(menu, subMenu);
    connect(menu, &QMenu::aboutToShow, menu, [menu] { UpdateMenuItemsUI(menu); });
    return menu;
}

void CCommandTable::BuildMenuBar(QMenuBar* bar, const std::vector<MenuEntry>& menus)
{
    for (const MenuEntry& entry : menus)
    {
        QMenu* menu = BuildMenu(entry, bar);
        if (menu->actions().isEmpty())
            delete menu;
        else
            bar->addMenu(menu);
    }
}

void CCommandTable::BuildToolBar(QToolBar* bar, const std::vector<int32_t>& ids)
{
    for (int32_t id : ids)
    {
        if (id == 0)
            bar->addSeparator();
        else if (QAction* action = Find(id))
            bar->addAction(action);
    }
    TidySeparators(bar);
}
