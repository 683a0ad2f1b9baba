#include "UpdateInfoDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CUpdateInfoDlg::CUpdateInfoDlg(CUpdateInfoDlgLogic& logic, QWidget* parent) : QDialog(parent), m_logic(logic)
{
    setWindowTitle(QStringLiteral("Tarnwick Update Notice"));
    const std::string texts[] = {logic.CurrentVersionText(), logic.NewVersionText(), logic.FileNameText(),
                                 logic.AvailableText()};
    for (int i = 0; i < 4; ++i)
        m_fields[i] = new QLabel(QString::fromStdString(texts[i]), this);
    m_fields[3]->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Current Version:"), m_fields[0]);
    form->addRow(QStringLiteral("New Version:"), m_fields[1]);
    form->addRow(QStringLiteral("Update File Name:"), m_fields[2]);
    auto* buttons = new QDialogButtonBox(this);
    auto* notes = buttons->addButton(QStringLiteral("View Release Notes"), QDialogButtonBox::ActionRole);
    auto* update = buttons->addButton(QStringLiteral("Get Update"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Close);
    connect(notes, &QPushButton::clicked, this, [this] { m_logic.ViewReleaseNotes(); });
    connect(update, &QPushButton::clicked, this,
            [this]
            {
                m_logic.GetUpdate();
                accept();
            });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fields[3]);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString CUpdateInfoDlg::Field(int row) const
{
    return m_fields[row]->text();
}
