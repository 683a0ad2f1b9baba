#include "UpdateSettingsDlg.h"

#include "UserPrompt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CUpdateSettingsDlg::CUpdateSettingsDlg(CUpdateSettingsDlgLogic& logic, QWidget* parent)
    : QDialog(parent), m_logic(logic),
      m_enable(new QCheckBox(QStringLiteral("Enable timed check for updates upon startup"), this)),
      m_days(new QLineEdit(QString::fromStdString(logic.days), this))
{
    setWindowTitle(QStringLiteral("Update Reminder Settings"));
    m_enable->setChecked(logic.enabled);
    m_days->setMaximumWidth(m_days->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    m_days->setEnabled(logic.DaysEditable());
    connect(m_enable, &QCheckBox::toggled, this,
            [this](bool ticked)
            {
                m_logic.enabled = ticked;
                m_days->setEnabled(m_logic.DaysEditable());
            });
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Check for updates every "), this));
    row->addWidget(m_days);
    row->addWidget(new QLabel(QStringLiteral("days."), this));
    row->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CUpdateSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enable);
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("(Set to 0 to check on every startup)"), this));
    layout->addWidget(buttons);
}

void CUpdateSettingsDlg::accept()
{
    m_logic.days = m_days->text().trimmed().toStdString();
    std::string error;
    if (!m_logic.Save(error))
    {
        ShowMessage(error, MB_ICONEXCLAMATION);
        m_days->setFocus();
        m_days->selectAll();
        return;
    }
    QDialog::accept();
}
