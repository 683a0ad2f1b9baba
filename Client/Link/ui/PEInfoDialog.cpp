#include "PEInfoDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CPEInfoDialog::CPEInfoDialog(CPEInfoDialogLogic& texts, QWidget* parent) : QDialog(parent), m_texts(texts)
{
    setWindowTitle(QString::fromUtf8(CPEInfoDialogLogic::kCaption));
    auto* form = new QFormLayout;
    for (const CPEInfoDialogLogic::Field& field : CPEInfoDialogLogic::ShownFields())
    {
        const QString text = QString::fromStdString(m_texts.Text(field.control));
        QWidget* widget = nullptr;
        if (field.control == CPEInfoDialogLogic::STATUS)
        {
            auto* status = new QPlainTextEdit(text, this);
            status->setReadOnly(true);
            status->setMaximumHeight(status->fontMetrics().lineSpacing() * 5);
            widget = status;
        }
        else
        {
            auto* edit = new QLineEdit(text, this);
            edit->setReadOnly(!field.editable);
            edit->setFrame(field.editable); // what cannot be edited reads as text
            widget = edit;
        }
        form->addRow(QString::fromUtf8(field.label), widget);
        m_fields[field.control] = widget;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPEInfoDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QWidget* CPEInfoDialog::Field(CPEInfoDialogLogic::Control control) const
{
    const auto found = m_fields.find(control);
    return found == m_fields.end() ? nullptr : found->second;
}

void CPEInfoDialog::accept()
{
    for (const CPEInfoDialogLogic::Field& field : CPEInfoDialogLogic::ShownFields())
        if (field.editable)
            if (auto* edit = qobject_cast<QLineEdit*>(Field(field.control)))
                m_texts.Edit(field.control, edit->text().toStdString());
    QDialog::accept();
}
