#include "UpdateReminderDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CUpdateReminderDlg::CUpdateReminderDlg(QWidget* parent)
    : QDialog(parent),
      m_disable(new QCheckBox(QStringLiteral("&Disable timed reminder for update check."), this))
{
    setWindowTitle(QStringLiteral("Update Advisor Reminder"));
    auto* text = new QLabel(
        QStringLiteral(
            "You are scheduled to check for updates.  Would you like to connect to the internet now?"),
        this);
    text->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_disable);
    layout->addWidget(buttons);
}

bool CUpdateReminderDlg::DisableTicked() const
{
    return m_disable->isChecked();
}
