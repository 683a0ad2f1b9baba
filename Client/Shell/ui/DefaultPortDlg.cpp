/*
 * Puts a single text field over a logic object that the caller owns and that judges the entry. OK
 * runs the overridden accept, which hands the text to the logic and closes the dialog only if the
 * logic agrees. The caller reads the outcome from the same logic object.
 */
#include "DefaultPortDlg.h"

#include "DefaultPortDlgLogic.h"
#include "UserPrompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

CDefaultPortDlg::CDefaultPortDlg(CDefaultPortDlgLogic& logic, QWidget* parent)
    : QDialog(parent), m_logic(logic)
{
    setWindowTitle(tr("Set Default Port"));
    auto* layout = new QFormLayout(this);
    m_port = new QLineEdit(QString::fromStdString(logic.Text), this);
    layout->addRow(tr("Port:"), m_port);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDefaultPortDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDefaultPortDlg::reject);
}

void CDefaultPortDlg::accept()
{
    // The text is stored before it is checked, so the logic keeps the last entry even when it is
    // refused.
    m_logic.Text = m_port->text().toStdString();
    // The parsed port is not used here; the call serves as the check, and the caller works from
    // the logic.
    uint8_t port = 0;
    std::string error;
    if (!m_logic.Accept(port, error))
    {
        ShowMessage(error, MB_OK | MB_ICONERROR);
        // Returning without the base class's accept keeps the dialog open with the entry still in
        // its field.
        return;
    }
    QDialog::accept();
}

bool RunDefaultPortDialog(QWidget* parent, CDefaultPortDlgLogic& logic)
{
    CDefaultPortDlg dialog(logic, parent);
    return dialog.exec() == QDialog::Accepted;
}
