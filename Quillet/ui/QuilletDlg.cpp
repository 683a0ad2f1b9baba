/*
 * Puts the library tree, the register editor and the menus around one CQuilletLogic, which holds
 * the document, the selection and the editor's texts. User input goes into the logic first;
 * Refresh then copies the logic's state back into the widgets, so the widgets are not the place to
 * look for the current state. While Refresh runs, m_refreshing and signal blockers keep its own
 * changes from being taken for user input. Commands are declared in a table with their enabling
 * rule and handler, and the menu bar and context menus are built from it.
 */
#include "QuilletDlg.h"

#include "CommandTable.h"
#include "QtQuilletDialogs.h"
#include "QuilletCommands.h"
#include "QuilletTexts.h"
#include "RegisterView.h"
#include "StringPrintf.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <set>

using namespace QuilletCommand;

namespace
{
// Under this role each tree item carries the list made by SelectionData.
constexpr int kSelectionRole = Qt::UserRole;

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// The 12 x 12 pictures of the tree: a coloured tile with a letter for each kind of PE, a folder tile for
// blocks and register-set nodes, a striped tile for registers.
QIcon TreeIcon(ETreeIcon icon)
{
    struct Look
    {
        QColor color;
        const char* letter;
    };
    // Indexed by the value of ETreeIcon, so the order has to follow that enum, and a new icon
    // needs a row here. The last two rows have no letter.
    static const Look looks[] = {{QColor(0x3a, 0x7b, 0xd5), "B"}, {QColor(0x2e, 0x9d, 0x4f), "P"},
                                 {QColor(0xc0, 0x7b, 0x1e), "M"}, {QColor(0x8e, 0x44, 0xad), "S"},
                                 {QColor(0x80, 0x80, 0x80), "?"}, {QColor(0xe8, 0xc3, 0x4a), ""},
                                 {QColor(0x6f, 0x9f, 0xcf), ""}};
    const Look& look = looks[static_cast<int>(icon)];
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(look.color.darker(150));
    painter.setBrush(look.color);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 11, 11), 2, 2);
    // Draws two white stripes, at y = 3 and y = 8.
    if (icon == ETreeIcon::Register)
        for (int y = 3; y <= 8; y += 5)
            painter.fillRect(2, y, 8, 2, Qt::white);
    QFont font = painter.font();
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 12, 12), Qt::AlignCenter, QString::fromLatin1(look.letter));
    return QIcon(picture);
}

// The normal colour comes from the application's palette, since the edit's own may be red already.
void SetRed(QLineEdit* edit, bool red)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, red ? Qt::red : QApplication::palette().color(QPalette::Text));
    edit->setPalette(palette);
}

// A stable text of the tree's shape and texts, to rebuild the widget only when it changed.
void AppendKey(const LibraryTreeNode& node, std::string& key)
{
    // The braces keep the nesting in the key: a node "A" of kind 1 with a child "B" of kind 2
    // gives "1:A{2:B{}}", while the same two as neighbours give "1:A{}2:B{}".
    key += std::to_string(node.record.kind) + ":" + node.text + "{";
    for (const LibraryTreeNode& child : node.children)
        AppendKey(child, key);
    key += "}";
}

// Used both to store a selection in an item and to search for it, so the two compare equal.
// TreeSelectionChanged and RebuildTree read the parts by position: kind, block name, register
// index.
QVariantList SelectionData(const TreeSelection& s)
{
    return {s.kind, Text(s.blockName), s.registerIndex};
}
} // namespace

// The order matters. The logic must exist before CreateEditor, which binds widgets to its editor,
// and the commands before the menus that show them. The changed handler and the first Refresh come
// last because Refresh touches all of these.
CQuilletDlg::CQuilletDlg(CQuilletDialogs* dialogs, QWidget* parent) : QMainWindow(parent)
{
    m_ownDialogs = std::make_unique<CQtQuilletDialogs>(this);
    // Dialogs passed in are only borrowed and must outlive the window; without them the Qt dialogs
    // are used.
    m_logic = std::make_unique<CQuilletLogic>(dialogs ? *dialogs : *m_ownDialogs);
    setObjectName(QStringLiteral("quillet"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("libraryTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setIconSize(QSize(12, 12));
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_tree);
    auto* scroll = new QScrollArea(splitter);
    scroll->setWidget(CreateEditor());
    scroll->setWidgetResizable(true);
    splitter->addWidget(scroll);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({320, 1020});
    setCentralWidget(splitter);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CQuilletDlg::TreeSelectionChanged);
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, &CQuilletDlg::ShowContextMenu);
    DeclareCommands();
    BuildMenus();
    // Whether a paste is possible depends on the clipboard, which can also change from another
    // program.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, m_commands, &CCommandTable::Update);
    m_logic->SetChangedHandler([this] { Refresh(); });
    resize(sizeHint());
    Refresh();
}

// Members are destroyed before QWidget deletes its children. The commands hold callbacks into the
// logic, so they are deleted here while it still exists, and the handler is removed so that the
// logic no longer calls Refresh.
CQuilletDlg::~CQuilletDlg()
{
    m_logic->SetChangedHandler({});
    delete m_commands;
}

QWidget* CQuilletDlg::CreateEditor()
{
    // Has to come first: Edit and Button use it as the parent of what they create.
    m_editor = new QWidget;
    auto* layout = new QVBoxLayout(m_editor);
    layout->addWidget(CreateParameters());
    m_view = new CRegisterView(m_logic->Editor(), m_editor);
    connect(m_view, &CRegisterView::Edited, this, &CQuilletDlg::Refresh);
    layout->addWidget(m_view);
    auto* lower = new QHBoxLayout;
    lower->addWidget(CreateBitfield());
    lower->addWidget(CreateValues(), 1);
    layout->addLayout(lower);
    layout->addStretch();
    return m_editor;
}

// Binds an edit to one string of the editor logic. The pair is kept in m_edits, from which
// RefreshEditor copies the strings back; the parameter flag says whether a change counts as an
// edit of the register or of the bitfield.
QLineEdit* CQuilletDlg::Edit(const char* name, std::string CRegisterEditLogic::*text, bool parameter)
{
    auto* edit = new QLineEdit(m_editor);
    edit->setObjectName(QString::fromLatin1(name));
    m_edits.emplace_back(edit, text);
    // textEdited fires for typing but not for setText, so the copying back in RefreshEditor does
    // not return here.
    connect(edit, &QLineEdit::textEdited, this,
            [this, edit, text, parameter](const QString& value)
            {
                CRegisterEditLogic& e = m_logic->Editor();
                e.*text = value.toStdString();
                // The logic has to be told which kind of text changed. The value and description
                // are left out: they are input for the value list buttons and do not make the
                // bitfield pending by themselves.
                if (parameter)
                    e.ParametersEdited();
                else if (text == &CRegisterEditLogic::lowerText || text == &CRegisterEditLogic::upperText)
                    e.BitRangeEdited();
                else if (text != &CRegisterEditLogic::valueText &&
                         text != &CRegisterEditLogic::descriptionText)
                    e.FieldEdited();
                // Set before Refresh, which takes the red off again if the logic reports nothing
                // pending.
                SetRed(edit, true);
                Refresh();
            });
    if (parameter)
    {
        m_parameterEdits.push_back(edit);
        // Enter in a parameter field applies the parameters.
        connect(edit, &QLineEdit::returnPressed, this,
                [this] { EditorAction([this] { m_logic->Editor().UpdateParameters(); }); });
    }
    return edit;
}

// The action goes through EditorAction, so callers pass only the call into the logic and need no
// refresh of their own.
QPushButton* CQuilletDlg::Button(const char* text, const char* name, std::function<void()> action)
{
    auto* button = new QPushButton(QString::fromLatin1(text), m_editor);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, action] { EditorAction(action); });
    return button;
}

// The logic cannot reach the widgets. After a refused input it leaves a request for the focus,
// which is carried out here, and changed texts become visible through Refresh.
void CQuilletDlg::EditorAction(const std::function<void()>& action)
{
    action();
    ApplyFocusRequest();
    Refresh();
}

QWidget* CQuilletDlg::CreateParameters()
{
    auto* box = new QGroupBox(QStringLiteral("Register Parameters"), m_editor);
    auto* grid = new QGridLayout(box);
    // These three are kept as members because RefreshEditor enables them by the register's kind of
    // address.
    m_offset = Edit("offset", &CRegisterEditLogic::offsetText, true);
    m_localAddr = Edit("localAddr", &CRegisterEditLogic::localAddrText, true);
    m_rioAddr = Edit("rioAddr", &CRegisterEditLogic::rioAddrText, true);
    grid->addWidget(new QLabel(QStringLiteral("Maintenance Offset"), box), 0, 0);
    grid->addWidget(m_offset, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Local Memory Address"), box), 0, 2);
    grid->addWidget(m_localAddr, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("RIO Memory Address"), box), 0, 4);
    grid->addWidget(m_rioAddr, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("Name"), box), 1, 0);
    grid->addWidget(Edit("registerName", &CRegisterEditLogic::registerNameText, true), 1, 1, 1, 3);
    m_updateParameters = Button("Update Register Parameters", "updateParameters",
                                [this] { m_logic->Editor().UpdateParameters(); });
    grid->addWidget(m_updateParameters, 1, 4, 1, 2);
    return box;
}

QWidget* CQuilletDlg::CreateBitfield()
{
    auto* box = new QGroupBox(QStringLiteral("Bitfield Definition"), m_editor);
    auto* grid = new QGridLayout(box);
    // The button handlers keep this reference, which stays good because the editor belongs to
    // m_logic.
    CRegisterEditLogic& e = m_logic->Editor();
    grid->addWidget(new QLabel(QStringLiteral("Bit Range:"), box), 0, 0);
    grid->addWidget(Edit("lowerBit", &CRegisterEditLogic::lowerText, false), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("to"), box), 0, 2, Qt::AlignCenter);
    grid->addWidget(Edit("upperBit", &CRegisterEditLogic::upperText, false), 0, 3);
    // Only the mode in the logic is switched. RefreshEditor sets the button's checked state from
    // it, which also releases the button when a finished drag ends the mode.
    m_selectBits = Button("...", "selectBits", [&e] { e.bitSelectionMode = !e.bitSelectionMode; });
    m_selectBits->setCheckable(true);
    m_selectBits->setToolTip(QStringLiteral("Select the bits on the drawing"));
    grid->addWidget(m_selectBits, 0, 4);
    auto* colors = new QHBoxLayout;
    for (auto [label, name, text] : {std::tuple{"R", "red", &CRegisterEditLogic::redText},
                                     std::tuple{"G", "green", &CRegisterEditLogic::greenText},
                                     std::tuple{"B", "blue", &CRegisterEditLogic::blueText}})
    {
        colors->addWidget(new QLabel(QString::fromLatin1(label), box));
        QLineEdit* edit = Edit(name, text, false);
        edit->setMaximumWidth(60);
        colors->addWidget(edit);
    }
    grid->addLayout(colors, 1, 0, 1, 4);
    grid->addWidget(Button("...", "colorDialog", [this] { ChooseColor(); }), 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Field Name:"), box), 2, 0);
    grid->addWidget(Edit("fieldName", &CRegisterEditLogic::fieldNameText, false), 2, 1, 1, 4);
    grid->addWidget(Button("Access", "access", [&e] { e.ToggleAccess(); }), 3, 0);
    m_accessText = new QLabel(box);
    m_accessText->setObjectName(QStringLiteral("accessText"));
    grid->addWidget(m_accessText, 3, 1);
    auto* buttons = new QHBoxLayout;
    m_addField = Button("Add Bitfield", "addField", [&e] { e.AddBitfield(); });
    m_deleteField = Button("Delete Bitfield", "deleteField", [&e] { e.DeleteBitfield(); });
    m_updateField = Button("Update Bitfield", "updateField", [&e] { e.UpdateBitfield(); });
    buttons->addWidget(m_addField);
    buttons->addWidget(m_deleteField);
    buttons->addWidget(m_updateField);
    grid->addLayout(buttons, 4, 0, 1, 5);
    return box;
}

QWidget* CQuilletDlg::CreateValues()
{
    auto* box = new QGroupBox(QStringLiteral("Valid Values For This Bitfield"), m_editor);
    auto* grid = new QGridLayout(box);
    CRegisterEditLogic& e = m_logic->Editor();
    grid->addWidget(new QLabel(QStringLiteral("Value:"), box), 0, 0);
    grid->addWidget(Edit("value", &CRegisterEditLogic::valueText, false), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Description:"), box), 1, 0);
    grid->addWidget(Edit("description", &CRegisterEditLogic::descriptionText, false), 1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Button("Add", "addValue", [&e] { e.AddValue(); }));
    buttons->addWidget(Button("Update", "updateValue", [&e] { e.UpdateValue(); }));
    buttons->addWidget(Button("Move Up", "moveValueUp", [&e] { e.MoveValueUp(); }));
    buttons->addWidget(Button("Move Down", "moveValueDown", [&e] { e.MoveValueDown(); }));
    buttons->addWidget(Button("Delete", "deleteValue", [&e] { e.DeleteValue(); }));
    buttons->addStretch();
    m_values = new QListWidget(box);
    m_values->setObjectName(QStringLiteral("values"));
    connect(m_values, &QListWidget::currentRowChanged, this,
            [this](int row)
            {
                // Refilling the list and setting its row in RefreshEditor emit this signal too;
                // without the check they would change the selected value.
                if (m_refreshing)
                    return;
                m_logic->Editor().SelectValue(row);
                Refresh();
            });
    grid->addWidget(m_values, 2, 0, 1, 2);
    grid->addLayout(buttons, 0, 2, 3, 1);
    return box;
}

// Starts from the colour the logic supplies and stops if it has none to offer or the dialog is
// cancelled. SetColor changes the strings, and the Refresh in EditorAction then shows them.
void CQuilletDlg::ChooseColor()
{
    CRegisterEditLogic& e = m_logic->Editor();
    ArgbColor color = 0;
    if (!e.DialogColor(color) || !m_logic->Dialogs().ChooseColor(color))
        return;
    e.SetColor(color);
    // The colour did not come from typing, so the three edits are marked as changed by hand. They
    // are found by object name because no members point to them.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (edit->objectName() == QLatin1String("red") || edit->objectName() == QLatin1String("green") ||
            edit->objectName() == QLatin1String("blue"))
            SetRed(edit, true);
}

void CQuilletDlg::DeclareCommands()
{
    m_commands = new CCommandTable(this);
    CQuilletLogic& l = *m_logic;
    // Evaluated again at each update of the command table, so it follows the document being
    // opened.
    const auto open = [&l] { return l.Document().IsOpen(); };
    m_commands->AddAll({
        // File.
        {.id = kNew,
         .text = "&New",
         .standardKey = QKeySequence::New,
         .iconName = "document-new",
         .handler = [&l] { l.New(); }},
        {.id = kOpen,
         .text = "&Open...",
         .standardKey = QKeySequence::Open,
         .iconName = "document-open",
         .handler = [&l] { l.OpenWithDialog(); }},
        {.id = kSave,
         .text = "&Save",
         .standardKey = QKeySequence::Save,
         .iconName = "document-save",
         .enabled = open,
         .handler = [&l] { l.Save(); }},
        {.id = kSaveToFolder,
         .text = "Save To Another Directory...",
         .enabled = open,
         .handler = [&l] { l.SaveToFolder(); }},
        {.id = kProperties,
         .text = "&Properties",
         .enabled = [&l] { return l.Document().IsOpen() && l.Document().HasFileName(); },
         .handler = [this] { ShowProperties(); }},
        {.id = kExit, .text = "E&xit", .handler = [this] { close(); }},
        // Help.
        {.id = kAbout,
         .text = "&About Tarnwick PE Libraray Editor...",
         .iconName = "help-about",
         .handler = [] { ShowAbout(); }},
    });
    DeclareStructureCommands();
}

void CQuilletDlg::ShowProperties()
{
    QuilletMessage(m_logic->Document().PropertiesText(), MB_OK | MB_ICONINFORMATION);
}

void CQuilletDlg::ShowAbout()
{
    // The last number is padded to three digits, which gives "V4.1.003".
    const std::string title = StringPrintf("%s V%d.%d.%03d", kQuilletName, 4, 1, 3);
    GetUserPrompt().MessageBox(title + "\n\nEdits the register libraries of processing elements.", title,
                               MB_OK | MB_ICONINFORMATION);
}

// All structure commands share one pair of callbacks that pass the id to the logic, so a new one
// needs a row in the table and a place in a menu, and the logic must know its id.
void CQuilletDlg::DeclareStructureCommands()
{
    struct Entry
    {
        int32_t id;
        const char* text;
    };
    static const Entry entries[] = {
        {kEditIdentity, "&Edit..."},
        {kAddBlock, "&Add Register Block..."},
        {kPasteBlockAtFront, "Paste Register Block"},
        {kEditBlock, "Edit Register Block"},
        {kInsertBlock, "Insert New Register Block"},
        {kCutBlock, "Cut Register Block"},
        {kCopyBlock, "Copy Register Block"},
        {kDeleteBlock, "Delete Register Block"},
        {kPasteBlock, "Paste Register Block"},
        {kInsertRegisterInBlock, "Insert New Register"},
        {kPasteRegisterInBlock, "Paste Register"},
        {kAddRegisterSet, "Add Register Set"},
        {kPasteRegisterSet, "Paste Register Set"},
        {kEditRegisterSet, "&Edit Register Set"},
        {kCutRegisterSet, "C&ut Register Set"},
        {kCopyRegisterSet, "&Copy Register Set"},
        {kDeleteRegisterSet, "&Delete Register Set"},
        {kInsertRegister, "&Insert New Register"},
        {kCutRegister, "C&ut Register"},
        {kCopyRegister, "&Copy Register"},
        {kDeleteRegister, "&Delete Register"},
        {kPasteRegister, "&Paste Register"},
    };
    for (const Entry& entry : entries)
    {
        // Copied so that the callbacks hold the number itself, not the loop's reference.
        const int32_t id = entry.id;
        m_commands->Add({.id = id,
                         .text = QString::fromLatin1(entry.text),
                         .enabled = [this, id] { return m_logic->CanRun(id); },
                         .handler = [this, id] { m_logic->RunStructureCommand(id); }});
    }
    const auto menu = [this](int32_t resource, const char* name, std::vector<int32_t> ids)
    {
        std::vector<MenuEntry> items;
        for (int32_t id : ids)
            items.push_back(MenuEntry::Command(id));
        // The entries sit inside a named submenu of an outer, nameless one. ContextMenu relies on
        // this shape when it takes the first item.
        m_commands->AddMenuResource(resource, MenuEntry::SubMenu("", {MenuEntry::SubMenu(name, items)}));
    };
    menu(kRootMenu, "FILEPOPUPMENU", {kEditIdentity, kAddBlock, kPasteBlockAtFront});
    menu(kBlockMenu, "REGBLOCKPOPUPMENU",
         {kEditBlock, kInsertBlock, kCutBlock, kCopyBlock, kDeleteBlock, kPasteBlock, kInsertRegisterInBlock,
          kPasteRegisterInBlock, kAddRegisterSet, kPasteRegisterSet});
    menu(kRegisterSetMenu, "REGSETPOPUPMENU",
         {kEditRegisterSet, kCutRegisterSet, kCopyRegisterSet, kDeleteRegisterSet});
    menu(kRegisterMenu, "REGPOPUPMENU",
         {kInsertRegister, kCutRegister, kCopyRegister, kDeleteRegister, kPasteRegister});
}

// The structure commands are left out of the menu bar; they are offered in the tree's context
// menus.
void CQuilletDlg::BuildMenus()
{
    m_commands->BuildMenuBar(
        menuBar(), {MenuEntry::SubMenu("&File", {MenuEntry::Command(kNew), MenuEntry::Command(kOpen),
                                                 MenuEntry::Command(kSave), MenuEntry::Command(kSaveToFolder),
                                                 MenuEntry::Separator(), MenuEntry::Command(kProperties),
                                                 MenuEntry::Separator(), MenuEntry::Command(kExit)}),
                    MenuEntry::SubMenu("&Help", {MenuEntry::Command(kAbout)})});
}

bool CQuilletDlg::RunCommand(int32_t id)
{
    return m_commands->Execute(id);
}

QMenu* CQuilletDlg::ContextMenu(int32_t itemKind)
{
    // A kind that matches none of the first three gets the register menu.
    const int32_t resource = itemKind == kItemRoot          ? kRootMenu
                             : itemKind == kItemBlock       ? kBlockMenu
                             : itemKind == kItemRegisterSet ? kRegisterSetMenu
                                                            : kRegisterMenu;
    const MenuEntry* entry = m_commands->MenuResource(resource);
    QMenu* menu = m_commands->BuildMenu(entry->items.front(), this);
    // The menu is shown with popup, which returns at once, so nobody waits to delete it. It
    // removes itself on closing, and the next right click builds a new one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

void CQuilletDlg::ShowContextMenu(const QPoint& at)
{
    QTreeWidgetItem* item = m_tree->itemAt(at);
    if (item == nullptr)
        return;
    // The commands act on the logic's selection, not on the mouse position. Making the item
    // current passes it on through TreeSelectionChanged before the menu opens.
    m_tree->setCurrentItem(item);
    // The position is relative to the tree's viewport, so it has to be mapped from there.
    ContextMenu(item->data(0, kSelectionRole).toList().value(0).toInt())
        ->popup(m_tree->viewport()->mapToGlobal(at));
}

void CQuilletDlg::RebuildTree()
{
    std::string key;
    AppendKey(m_logic->Tree(), key);
    // Refresh runs after each keystroke. Leaving an unchanged tree alone keeps its items and
    // scroll position and saves the work.
    if (key == m_treeKey)
        return;
    m_treeKey = key;
    // The items are about to be deleted, so open ones are remembered by block name and kind. The
    // kind tells a block from the register set node below it, which has the same block name.
    std::set<QString> expanded;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->isExpanded())
            expanded.insert((*it)->data(0, kSelectionRole).toList().value(1).toString() +
                            QString::number((*it)->data(0, kSelectionRole).toList().value(0).toInt()));
    // clear changes the current item, which would otherwise reach the logic as a selection made by
    // the user.
    const QSignalBlocker blocker(m_tree);
    m_tree->clear();
    if (!m_logic->Document().IsOpen())
        return;
    // A std::function, because the lambda has to call itself for the children.
    const std::function<void(const LibraryTreeNode&, QTreeWidgetItem*, int32_t)> add =
        [&](const LibraryTreeNode& node, QTreeWidgetItem* parent, int32_t index)
    {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, Text(node.text));
        item->setIcon(0, TreeIcon(node.icon));
        // A register is identified by its position among its parent's children, other nodes by -1,
        // in line with the selections the logic hands out.
        const TreeSelection s{node.record.kind, node.record.blockName,
                              node.record.kind == kItemRegister ? index : -1};
        item->setData(0, kSelectionRole, SelectionData(s));
        for (size_t i = 0; i < node.children.size(); ++i)
            add(node.children[i], item, static_cast<int32_t>(i));
        const QString id = Text(s.blockName) + QString::number(s.kind);
        item->setExpanded(s.kind == kItemRoot || expanded.count(id) > 0);
    };
    add(m_logic->Tree(), nullptr, 0);
}

// Makes the item current whose stored data equals the logic's selection and opens its parents so
// that it can be seen. The logic already has this selection, so the tree's signal is blocked. If
// no item matches, the current one stays.
void CQuilletDlg::SelectTreeItem()
{
    const QVariantList wanted = SelectionData(m_logic->Selection());
    const QSignalBlocker blocker(m_tree);
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, kSelectionRole).toList() == wanted)
        {
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                p->setExpanded(true);
            m_tree->setCurrentItem(*it);
            return;
        }
}

void CQuilletDlg::TreeSelectionChanged()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    // Ignores an emptied tree and changes made by Refresh itself.
    if (item == nullptr || m_refreshing)
        return;
    const QVariantList data = item->data(0, kSelectionRole).toList();
    m_logic->Select({data.value(0).toInt(), data.value(1).toString().toStdString(), data.value(2).toInt()});
}

void CQuilletDlg::RefreshEditor()
{
    CRegisterEditLogic& e = m_logic->Editor();
    const bool open = e.HasWorkingRegister();
    for (auto& [edit, text] : m_edits)
    {
        const QString value = Text(e.*text);
        // setText puts the cursor at the end. Since typing triggers a refresh, writing an equal
        // text would make the cursor jump after each key in the middle of a word.
        if (edit->text() != value)
            edit->setText(value);
        edit->setEnabled(open);
    }
    // Parameters and bitfield are pending separately, so applying one group must not take the red
    // from the other.
    for (QLineEdit* edit : m_parameterEdits)
        if (!e.ParametersPending())
            SetRed(edit, false);
    if (!e.FieldPending())
        for (auto& [edit, text] : m_edits)
            if (std::find(m_parameterEdits.begin(), m_parameterEdits.end(), edit) == m_parameterEdits.end())
                SetRed(edit, false);
    // Corrects the general enabling from the loop above: a maintenance register is reached by its
    // offset, any other by its local and RIO addresses.
    m_offset->setEnabled(open && e.IsMaintenance());
    m_localAddr->setEnabled(open && !e.IsMaintenance());
    m_rioAddr->setEnabled(open && !e.IsMaintenance());
    m_accessText->setText(open ? QString::fromLatin1(e.Access() == 1 ? "RW" : "R") : QString());
    m_accessText->setStyleSheet(e.FieldPending() ? QStringLiteral("color: red") : QString());
    m_selectBits->setChecked(e.bitSelectionMode);
    m_addField->setEnabled(e.CanAddBitfield());
    m_updateField->setEnabled(e.CanUpdateBitfield());
    m_deleteField->setEnabled(e.CanDeleteBitfield());
    m_updateParameters->setEnabled(e.CanUpdateParameters());
    // The four buttons left out have rules of their own, set just above. The others need only an
    // open register.
    for (QPushButton* button : m_editor->findChildren<QPushButton*>())
        if (button != m_addField && button != m_updateField && button != m_deleteField &&
            button != m_updateParameters)
            button->setEnabled(open);
    QStringList values;
    for (const std::string& entry : e.Values().Entries())
        values << Text(entry);
    QStringList shown;
    for (int i = 0; i < m_values->count(); ++i)
        shown << m_values->item(i)->text();
    // Refilled only when the entries differ, so that the list is not rebuilt on each keystroke.
    if (shown != values)
    {
        m_values->clear();
        m_values->addItems(values);
    }
    m_values->setCurrentRow(e.Values().Selected());
    // The layout has to ask for the view's size again, as the register now shown may need another
    // one.
    m_view->updateGeometry();
    m_view->update();
}

// Filling the widgets can emit signals that lead back here, so a nested call returns at once. The
// tree is rebuilt before its item is selected, because a rebuild discards the current item.
void CQuilletDlg::Refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    setWindowTitle(Text(m_logic->Title()));
    RebuildTree();
    SelectTreeItem();
    RefreshEditor();
    m_commands->Update();
    m_refreshing = false;
}

void CQuilletDlg::ApplyFocusRequest()
{
    // Indexed by the value of the editor's EControl, so the order has to follow that enum; value
    // 4, for example, leads to the edit named "lowerBit". Zero stands for no request.
    const char* names[] = {"",    "offset", "localAddr", "rioAddr",   "lowerBit", "upperBit",
                           "red", "green",  "blue",      "fieldName", "value"};
    const auto focus = static_cast<size_t>(m_logic->Editor().TakeFocusRequest());
    if (focus == 0 || focus >= std::size(names))
        return;
    if (auto* edit = m_editor->findChild<QLineEdit*>(QString::fromLatin1(names[focus])))
        edit->setFocus();
}

void CQuilletDlg::closeEvent(QCloseEvent* event)
{
    // The logic may ask about unsaved work and can refuse. The Exit command calls close and so
    // passes through here as well.
    if (m_logic->QueryClose())
        event->accept();
    else
        event->ignore();
}

void CQuilletDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape never closes the window; Enter does nothing outside the parameter fields.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        // Accepting the key stops it here. A parameter edit has already emitted returnPressed by
        // the time Enter arrives, so its update still runs.
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
