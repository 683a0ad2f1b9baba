#include "CommandTable.h"
#include "BusyScope.h"
#include "QtMenuHelpers.h"
#include "ScriptedProgress.h"
#include "WorkingDlg.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

namespace
{
constexpr int32_t kOpen = 57601;
constexpr int32_t kSave = 57603;
constexpr int32_t kConnect = 32771;
constexpr int32_t kLabels = 32800;
constexpr int32_t kAbout = 57664;
constexpr int32_t kNotBuilt = 40000;

// A window with a small command table: Open and Connect are gated, Save depends on a flag, Labels is a
// check item, About is always there.
class CommandTableTest : public ::testing::Test
{
protected:
    CommandTableTest() : m_table(&m_window)
    {
        m_table.Add(
            {kOpen, "&Open...", QKeySequence::Open, {}, {}, "document-open", {}, WhenIdle(), {}, {}, [this] {
                 m_ran.push_back(kOpen);
             }});
        m_table.Add({kSave,
                     "&Save",
                     QKeySequence::Save,
                     {},
                     {},
                     {},
                     {},
                     [this] { return m_modified; },
                     {},
                     {},
                     [this] { m_ran.push_back(kSave); }});
        m_table.Add(
            {.id = kConnect,
             .text = "&Connect",
             .enabled = WhenIdle([this] { return !m_connected; }),
             .dynamicText = [this] { return m_connected ? QString("&Disconnect") : QString("&Connect"); },
             .handler = [this] { m_connected = !m_connected; }});
        m_table.Add({.id = kLabels,
                     .text = "&Labels",
                     .checked = [this] { return m_labels; },
                     .handler = [this] { m_labels = !m_labels; }});
        m_table.Add(
            {.id = kAbout, .text = "&About Tarnwick...", .handler = [this] { m_ran.push_back(kAbout); }});
    }

    QMainWindow m_window;
    CCommandTable m_table;
    std::vector<int32_t> m_ran;
    bool m_modified = false;
    bool m_connected = false;
    bool m_labels = true;
};

// The busy gate is an enable rule: while an operation runs in the progress window the gated commands are
// disabled at once, and triggering one anyway (a shortcut) runs nothing; the others stay.
TEST_F(CommandTableTest, BusyGateDisablesGatedCommands)
{
    QAction* open = m_table.Find(kOpen);
    QAction* about = m_table.Find(kAbout);
    ASSERT_TRUE(open && about);
    EXPECT_TRUE(open->isEnabled());
    {
        CScriptedProgress progress;
        CWorkingDlg dlg("Discovering RapidIO Network.  Please wait...");
        EXPECT_FALSE(open->isEnabled());
        EXPECT_FALSE(m_table.Find(kConnect)->isEnabled());
        EXPECT_TRUE(about->isEnabled());
        open->trigger();
        EXPECT_FALSE(m_table.Execute(kOpen));
        EXPECT_TRUE(m_table.Execute(kAbout));
        EXPECT_EQ(m_ran, (std::vector<int32_t>{kAbout}));
    }
    EXPECT_TRUE(open->isEnabled());
    open->trigger();
    EXPECT_EQ(m_ran, (std::vector<int32_t>{kAbout, kOpen}));
}

// A rule that changed since the last update still holds when the command is triggered.
TEST_F(CommandTableTest, RulesAreAskedAgainWhenTriggered)
{
    QAction* save = m_table.Find(kSave);
    EXPECT_FALSE(save->isEnabled());
    m_modified = true;
    EXPECT_TRUE(m_table.Execute(kSave));
    m_modified = false;
    save->setEnabled(true); // stale
    save->trigger();
    EXPECT_EQ(m_ran, (std::vector<int32_t>{kSave}));
    EXPECT_FALSE(save->isEnabled());
    // Check state and text follow their rules after each command.
    EXPECT_TRUE(m_table.Find(kLabels)->isChecked());
    m_table.Find(kLabels)->trigger();
    EXPECT_FALSE(m_table.Find(kLabels)->isChecked());
    m_table.Find(kConnect)->trigger();
    EXPECT_EQ(m_table.Find(kConnect)->text(), "&Disconnect");
}

// Menus, toolbars and context menus come from entries; commands the table lacks are left out with the
// separators they would leave dangling, and a menu shows its items' current state.
TEST_F(CommandTableTest, BuildsMenusToolbarsAndContextMenus)
{
    using M = MenuEntry;
    m_table.BuildMenuBar(m_window.menuBar(),
                         {M::SubMenu("&File", {M::Command(kOpen), M::Command(kSave), M::Separator(),
                                               M::Command(kNotBuilt), M::Separator(), M::Command(kAbout)}),
                          M::SubMenu("&Tools", {M::Command(kNotBuilt)})});
    const QList<QAction*> menus = m_window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 1); // "Tools" would be empty
    QMenu* file = menus[0]->menu();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->actions().size(), 4);
    EXPECT_TRUE(file->actions()[2]->isSeparator());
    EXPECT_EQ(FindMenuItemByText(file, "&Save"), 1);
    EXPECT_EQ(FindMenuItemByText(file, "Save"), -1);
    EXPECT_EQ(m_table.Find(kOpen)->shortcut(), QKeySequence(QKeySequence::Open));
    m_table.Remove(kSave);
    EXPECT_EQ(FindMenuItemByText(file, "&Save"), -1);
    EXPECT_EQ(file->actions().size(), 3);
    m_table.Add({kSave,
                 "&Save",
                 QKeySequence::Save,
                 {},
                 {},
                 {},
                 {},
                 [this] { return m_modified; },
                 {},
                 {},
                 [this] { m_ran.push_back(kSave); }});
    file->insertAction(file->actions()[1], m_table.Find(kSave));

    m_modified = true;
    EXPECT_FALSE(m_table.Find(kSave)->isEnabled());
    emit file->aboutToShow();
    EXPECT_TRUE(m_table.Find(kSave)->isEnabled());

    QToolBar* bar = m_window.addToolBar("Tarnwick Toolbar");
    m_table.BuildToolBar(bar, {0, kOpen, kSave, 0, kNotBuilt, 0, kConnect, 0});
    ASSERT_EQ(bar->actions().size(), 4);
    EXPECT_TRUE(bar->actions()[2]->isSeparator());

    m_table.AddMenuResource(130,
                            M::SubMenu("", {M::SubMenu("Node", {M::Command(kLabels), M::Command(kAbout)})}));
    EXPECT_FALSE(TrackPopupMenuResource(m_table, 131, {10, 10}));
    m_table.AddMenuResource(132, M::SubMenu("", {M::Command(kAbout)}));
    EXPECT_FALSE(TrackPopupMenuResource(m_table, 132, {10, 10}));
    m_labels = false;
    EXPECT_TRUE(TrackPopupMenuResource(m_table, 130, {10, 10}));
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->actions().size(), 2);
    EXPECT_FALSE(m_table.Find(kLabels)->isChecked());
    popup->close();
    QApplication::processEvents();
}

// A popup others fill as well gets a table's part after what it holds: commands the table lacks are left
// out with the separators they would leave dangling, and the rules of this moment show.
TEST_F(CommandTableTest, AppendsItsPartToAPopupOthersFill)
{
    QMenu popup;
    popup.addAction(QStringLiteral("Theirs"));
    m_modified = true;
    m_table.Update();
    m_modified = false;
    using M = MenuEntry;
    m_table.AppendToMenu(&popup, M::SubMenu("", {M::Separator(), M::Command(kSave), M::Command(kNotBuilt),
                                                 M::Separator(), M::Command(kNotBuilt), M::Separator()}));
    QStringList items;
    for (QAction* action : popup.actions())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + (action->isEnabled() ? "+" : ""));
    EXPECT_EQ(items, (QStringList{"Theirs+", "-", "&Save"}));
}

// A standard key's bindings come first; one more shortcut may follow them.
TEST_F(CommandTableTest, StandardAndExtraShortcuts)
{
    QAction* undo = m_table.Add({.id = 57643,
                                 .text = "&Undo",
                                 .standardKey = QKeySequence::Undo,
                                 .shortcut = QKeySequence(Qt::ALT | Qt::Key_Backspace)});
    const QList<QKeySequence> shortcuts = undo->shortcuts();
    ASSERT_FALSE(shortcuts.isEmpty());
    EXPECT_EQ(shortcuts.front(), QKeySequence::keyBindings(QKeySequence::Undo).front());
    EXPECT_TRUE(shortcuts.contains(QKeySequence(Qt::ALT | Qt::Key_Backspace)));
    QAction* print = m_table.Add({.id = 57607, .text = "&Print...", .shortcut = QKeySequence("Ctrl+P")});
    EXPECT_EQ(print->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+P")});
}

// A frame offers commands to its view first: the view's command of an id wins, the rest stay the frame's.
TEST_F(CommandTableTest, ViewCommandsComeFirst)
{
    QWidget view;
    CCommandTable viewTable(&view, Qt::WidgetWithChildrenShortcut);
    int viewCopies = 0;
    viewTable.Add({.id = kAbout, .text = "About the view", .handler = [&] { ++viewCopies; }});
    m_table.OfferFirstTo(&viewTable);
    EXPECT_EQ(m_table.Find(kAbout)->text(), "About the view");
    EXPECT_EQ(m_table.Find(kOpen)->text(), "&Open...");
    EXPECT_TRUE(m_table.Execute(kAbout));
    EXPECT_EQ(viewCopies, 1);
    EXPECT_TRUE(m_ran.empty());
}
} // namespace
