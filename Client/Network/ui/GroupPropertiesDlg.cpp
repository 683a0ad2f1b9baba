#include "GroupPropertiesDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CGroupPropertiesDlg::CGroupPropertiesDlg(QWidget* parent)
    : QDialog(parent), m_name(new QLineEdit(QStringLiteral("Undefined"), this)),
      m_description(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Group Properties"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Group Name:"), m_name);
    form->addRow(QStringLiteral("Description:"), m_description);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CGroupPropertiesDlg::SetFields(const std::string& name, const std::string& description)
{
    m_name->setText(QString::fromStdString(name));
    m_description->setPlainText(QString::fromStdString(description));
}

std::string CGroupPropertiesDlg::GroupName() const
{
    return m_name->text().toStdString();
}

std::string CGroupPropertiesDlg::Description() const
{
    return m_description->toPlainText().toStdString();
}
