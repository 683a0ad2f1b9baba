/*
 * Lets the user edit two default timeouts as text and stores them when they are accepted.
 * RunParametersDlg fills the logic from the preferences, the dialog gives the typed texts back to
 * it on OK, and the resulting values go to the preferences and are saved.
 */
#include "ParametersDlg.h"

#include "Preferences.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

CParametersDlg::CParametersDlg(CParametersDlgLogic& logic, QWidget* parent)
    : QDialog(parent), m_logic(logic),
      m_response(new QLineEdit(QString::fromStdString(logic.ResponseText()))),
      m_link(new QLineEdit(QString::fromStdString(logic.LinkText())))
{
    setWindowTitle(tr("Parameters"));
    auto* form = new QFormLayout(this);
    form->addRow(tr("Default Port Response Timeout Setting:"), m_response);
    form->addRow(tr("Default Link Response Timeout Setting:"), m_link);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CParametersDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CParametersDlg::reject);
}

void CParametersDlg::accept()
{
    // When the logic refuses the texts, QDialog::accept isn't reached, so the dialog stays open
    // with the input kept and the focus on the field the logic names.
    if (m_logic.Accept(m_response->text().toStdString(), m_link->text().toStdString()))
    {
        QDialog::accept();
        return;
    }
    if (m_logic.FocusField() == CParametersDlgLogic::kResponse)
        m_response->setFocus();
    else if (m_logic.FocusField() == CParametersDlgLogic::kLink)
        m_link->setFocus();
}

void RunParametersDlg(QWidget* parent, CPreferences& preferences)
{
    CParametersDlgLogic logic(preferences.GetResponseTimeout(), preferences.GetLinkTimeout());
    CParametersDlg dlg(logic, parent);
    // After Cancel the preferences are neither changed nor saved.
    if (dlg.exec() != QDialog::Accepted)
        return;
    preferences.SetResponseTimeout(logic.ResponseTimeout());
    preferences.SetLinkTimeout(logic.LinkTimeout());
    preferences.Save();
}
