/*
 * Lets the user edit a list of entries through two text fields and a column of buttons. The
 * entries and the selection live in m_logic; the list widget is a copy that Refresh rebuilds after
 * an action succeeds. Picking a row goes the other way: it selects the entry in the logic and
 * copies the logic's texts into the fields.
 */
#include "RegSetDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CRegSetDlg::CRegSetDlg(const std::vector<RegisterSetInfo>& sets, QWidget* parent)
    : QDialog(parent), m_logic(sets)
{
    setWindowTitle(QStringLiteral("Register Set Entries"));
    m_offset = new QLineEdit(this);
    m_offset->setObjectName(QStringLiteral("offset"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("entries"));
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Offset"), this), 0, 0);
    fields->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 1);
    fields->addWidget(m_offset, 1, 0);
    fields->addWidget(m_name, 1, 1);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    const auto button = [this, buttons](const char* text, const char* name, auto slot)
    {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default, so without this Enter in a text field could
        // press one of these instead of OK.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button("Add", "add", [this] { Run(&CRegSetLogic::Add); });
    button("Update", "update", [this] { Run(&CRegSetLogic::Update); });
    button("Move Up", "moveUp", [this] { RunList(&CEntryList::MoveUp); });
    button("Move Down", "moveDown", [this] { RunList(&CEntryList::MoveDown); });
    button("Delete", "delete", [this] { RunList(&CEntryList::Delete); });
    buttons->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_list, 1);
    middle->addLayout(buttons);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(middle);
    layout->addWidget(box);
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row)
            {
                m_logic.Select(row);
                m_offset->setText(QString::fromStdString(m_logic.offsetText));
                m_name->setText(QString::fromStdString(m_logic.nameText));
            });
    Refresh();
}

// The action works on the logic's own texts, so the fields are copied there first. When it returns
// false the list is left as it is, and the typed text stays in the fields.
void CRegSetDlg::Run(bool (CRegSetLogic::*action)())
{
    m_logic.offsetText = m_offset->text().toStdString();
    m_logic.nameText = m_name->text().toStdString();
    if ((m_logic.*action)())
        Refresh();
}

// List actions work on the selected entry and need no text, so unlike Run this leaves the logic's
// offset and name texts alone.
void CRegSetDlg::RunList(bool (CEntryList::*action)())
{
    if ((m_logic.List().*action)())
        Refresh();
}

void CRegSetDlg::Refresh()
{
    // Clearing the list and setting its row would emit currentRowChanged, and the handler would
    // then pass -1 to Select before the logic's selection is read below. Blocking the signals also
    // keeps the text fields unchanged during a rebuild.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const std::string& entry : m_logic.List().Entries())
        m_list->addItem(QString::fromStdString(entry));
    m_list->setCurrentRow(m_logic.List().Selected());
}
