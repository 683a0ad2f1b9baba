#include "ScriptSetupDlg.h"

#include "ScriptEditorDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
QTreeWidget* MakeList(QWidget* parent, const QStringList& columns, const std::vector<int>& widths)
{
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(columns);
    for (size_t i = 0; i < widths.size(); ++i)
        list->setColumnWidth(int(i), widths[i]);
    list->setMinimumHeight(110);
    // Wide enough for the columns' own widths.
    int width = 0;
    for (int w : widths)
        width += w;
    list->setMinimumWidth(width + 24);
    return list;
}

void Fill(QTreeWidget* list, const std::vector<CScriptSetupDlgLogic::Row>& rows)
{
    const int current = list->currentIndex().row();
    list->clear();
    for (const auto& row : rows)
        list->addTopLevelItem(new QTreeWidgetItem({QString::fromStdString(row.columns[0]),
                                                   QString::fromStdString(row.columns[1]),
                                                   QString::fromStdString(row.columns[2])}));
    if (current >= 0 && current < list->topLevelItemCount())
        list->setCurrentItem(list->topLevelItem(current));
}

int Row(QTreeWidget* list)
{
    return list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
}
} // namespace

CScriptSetupDlg::CScriptSetupDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ScriptSetupDlg"));
    m_edit = [](QWidget* owner, const std::string& path, const std::string& language)
    {
        CScriptEditorDlg editor(path, language, owner);
        editor.exec();
    };
    m_global = new QRadioButton(QStringLiteral("Global"), this);
    m_mapSpecific = new QRadioButton(QStringLiteral("Map-Specific"), this);
    m_global->setChecked(true);
    auto* scope = new QHBoxLayout;
    scope->addWidget(m_global);
    scope->addWidget(m_mapSpecific);
    scope->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(scope);
    layout->addWidget(MakeFilesGroup());
    layout->addWidget(MakeMenuGroup());
    layout->addWidget(MakeEventGroup());
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CScriptSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CScriptSetupDlg::reject);
    connect(m_mapSpecific, &QRadioButton::toggled, this,
            [this](bool on)
            {
                m_logic.SetMapSpecific(on);
                Refresh();
            });
    Refresh();
}

QPushButton* CScriptSetupDlg::AddButton(int32_t id, const char* text, std::function<void()> action)
{
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    button->setObjectName(QStringLiteral("button%1").arg(id));
    connect(button, &QPushButton::clicked, this,
            [this, action = std::move(action)]
            {
                action();
                Refresh();
            });
    m_buttons[id] = button;
    return button;
}

QPushButton* CScriptSetupDlg::Button(int32_t id) const
{
    auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

QWidget* CScriptSetupDlg::MakeFilesGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Script Files"), this);
    m_files = new QListWidget(group);
    m_files->setMinimumHeight(80);
    auto* side = new QVBoxLayout;
    side->addWidget(AddButton(2142, "Load Script File...", [this] { m_logic.LoadScriptFile(); }));
    side->addWidget(AddButton(2146, "Edit Script File...",
                              [this]
                              {
                                  std::string path, language;
                                  if (!m_logic.SelectedFile(path, language))
                                      return;
                                  m_edit(this, path, language);
                                  m_logic.AddScriptFile(path, true);
                              }));
    side->addWidget(AddButton(2150, "Remove", [this] { m_logic.RemoveScriptFile(); }));
    side->addStretch();
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(m_files, 1);
    layout->addLayout(side);
    connect(m_files, &QListWidget::currentRowChanged, this,
            [this](int row)
            {
                if (row == m_logic.SelectedScriptFile())
                    return;
                m_logic.SelectScriptFile(row);
                FillProcedures();
            });
    return group;
}

QWidget* CScriptSetupDlg::MakeMenuGroup()
{
    auto* group = new QGroupBox(QStringLiteral("General Utility Macros"), this);
    m_label = new QLineEdit(group);
    m_menuProcedures = new QComboBox(group);
    m_menuMacros = MakeList(group, {"Menu Command", "Method", "Script File"}, {100, 100, 300});
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Menu Label:"), group), 0, 0);
    grid->addWidget(m_label, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Method:"), group), 1, 0);
    grid->addWidget(m_menuProcedures, 1, 1);
    grid->addWidget(m_menuMacros, 2, 0, 1, 2);
    auto* side = new QVBoxLayout;
    side->addWidget(AddButton(2143, "Add",
                              [this]
                              {
                                  m_logic.AddMenuMacro(m_label->text().toStdString(),
                                                       m_menuProcedures->currentIndex());
                                  m_label->clear();
                              }));
    side->addWidget(AddButton(2144, "Remove", [this] { m_logic.RemoveMenuMacro(Row(m_menuMacros)); }));
    side->addStretch();
    grid->addLayout(side, 0, 2, 3, 1);
    return group;
}

QWidget* CScriptSetupDlg::MakeEventGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Event Handler Macros"), this);
    m_eventProcedures = new QComboBox(group);
    m_eventMacros = MakeList(group, {"State", "Event", "Script File"}, {70, 230, 300});
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Method:"), group), 0, 0);
    grid->addWidget(m_eventProcedures, 0, 1);
    grid->addWidget(m_eventMacros, 1, 0, 1, 2);
    auto* side = new QVBoxLayout;
    side->addWidget(
        AddButton(2147, "Add", [this] { m_logic.AddEventMacro(m_eventProcedures->currentIndex()); }));
    side->addWidget(AddButton(2148, "Remove", [this] { m_logic.RemoveEventMacro(Row(m_eventMacros)); }));
    side->addWidget(AddButton(2152, "Enable", [this] { m_logic.ToggleEventMacro(Row(m_eventMacros)); }));
    side->addStretch();
    grid->addLayout(side, 0, 2, 2, 1);
    connect(m_eventMacros, &QTreeWidget::currentItemChanged, this,
            [this]
            { Button(2152)->setText(QString::fromStdString(m_logic.EnableButtonText(Row(m_eventMacros)))); });
    return group;
}

void CScriptSetupDlg::SetScriptLists(CMenuScriptList* globalMenus, CEventScriptList* globalEvents,
                                     CMenuScriptList* mapMenus, CEventScriptList* mapEvents)
{
    m_logic.SetScriptLists(globalMenus, globalEvents, mapMenus, mapEvents);
    m_logic.RestoreScriptFiles();
    Refresh();
}

void CScriptSetupDlg::FillProcedures()
{
    auto fill = [](QComboBox* box, const std::vector<std::string>& names)
    {
        box->clear();
        for (const std::string& name : names)
            box->addItem(QString::fromStdString(name));
        box->setCurrentIndex(names.empty() ? -1 : 0);
    };
    fill(m_menuProcedures, m_logic.MenuProcedures());
    fill(m_eventProcedures, m_logic.EventProcedures());
}

void CScriptSetupDlg::Refresh()
{
    setWindowTitle(QString::fromStdString(m_logic.Title()));
    {
        const QSignalBlocker blocker(m_files);
        m_files->clear();
        for (const std::string& text : m_logic.ScriptFileTexts())
            m_files->addItem(QString::fromStdString(text));
        m_files->setCurrentRow(m_logic.SelectedScriptFile());
    }
    FillProcedures();
    Fill(m_menuMacros, m_logic.MenuRows());
    Fill(m_eventMacros, m_logic.EventRows());
    Button(2152)->setText(QString::fromStdString(m_logic.EnableButtonText(Row(m_eventMacros))));
}

void CScriptSetupDlg::accept()
{
    m_logic.Accept();
    QDialog::accept();
}
