/*
 * Lets the user pick a trigger condition and type its parameters, working on a copy of the
 * settings that the caller reads through Settings() after the dialog is accepted.
 */
#include "TriggerDlg.h"

#include "NumberNotation.h"
#include "WatchItem.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

CTriggerDlg::CTriggerDlg(const CTriggerSettings& settings, int32_t base, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_base(base)
{
    setWindowTitle("Trigger Settings");
    m_conditions = new QListWidget(this);
    // Added in type order, so the list row is the condition number that accept() stores.
    for (int32_t type = 0; type < CWatchItem::kConditionTypes; ++type)
        m_conditions->addItem(QString::fromStdString(CWatchItem::GetConditionTypeText(type)));
    m_conditions->setCurrentRow(settings.condition);
    m_x1 = new QLineEdit(QString::fromStdString(FormatDwordText(base, settings.x1, 32, true)), this);
    m_x2 = new QLineEdit(QString::fromStdString(FormatDwordText(base, settings.x2, 32, true)), this);
    auto* form = new QFormLayout;
    form->addRow("X1:", m_x1);
    form->addRow("X2:", m_x2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_conditions);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTriggerDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTriggerDlg::reject);
    connect(m_conditions, &QListWidget::currentRowChanged, this, &CTriggerDlg::EnableParameters);
    // Called once by hand, as setCurrentRow ran before the signal was connected.
    EnableParameters();
}

void CTriggerDlg::EnableParameters()
{
    int params = CWatchItem::GetParamCount(m_conditions->currentRow());
    m_x1->setEnabled(params >= 1);
    m_x2->setEnabled(params == 2);
}

// The condition goes in first because Accept receives just the texts and the base. When it returns
// false, the dialog stays open with the typed text.
void CTriggerDlg::accept()
{
    m_settings.condition = m_conditions->currentRow();
    if (m_settings.Accept(m_x1->text().toStdString(), m_x2->text().toStdString(), m_base))
        QDialog::accept();
}
