/*
 * Shows one prompt and one edit line and passes the typed text to the logic object, which alone
 * decides whether it is acceptable.
 */
#include "DataEntryDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CDataEntryDlg::CDataEntryDlg(CDataEntryDlgLogic& logic, QWidget* parent)
    : QDialog(parent), m_logic(logic), m_edit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Data Entry"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QString::fromStdString(logic.Prompt()), this);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    auto* form = new QFormLayout;
    form->addRow(QString::fromStdString(logic.Label()), m_edit);
    layout->addLayout(form);
    m_edit->setText(QString::fromStdString(logic.InitialText()));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDataEntryDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDataEntryDlg::reject);
    layout->addWidget(buttons);
}

// OK arrives here through the button box. If the logic refuses the text, the base accept is
// skipped, so the dialog stays open with the text as typed and the focus back in the field.
void CDataEntryDlg::accept()
{
    if (m_logic.Accept(m_edit->text().toStdString()))
        QDialog::accept();
    else
        m_edit->setFocus();
}
