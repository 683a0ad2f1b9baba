#include "JTAGDefineDevicesDlg.h"

#include "JTAGDefineDevicesDlgLogic.h"
#include "TreeContentsSize.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CJTAGDefineDevicesDlg::CJTAGDefineDevicesDlg(CJTAGDefineDevicesDlgLogic& logic, QWidget* parent)
    : QDialog(parent), m_logic(logic), m_list(new QTreeWidget(this)), m_name(new QLineEdit(this)),
      m_id(new QLineEdit(this)), m_irLength(new QLineEdit(this)), m_add(new QPushButton(tr("&Add"), this)),
      m_update(new QPushButton(tr("&Update"), this)), m_delete(new QPushButton(tr("&Delete"), this))
{
    setWindowTitle(QString::fromUtf8(CJTAGDefineDevicesDlgLogic::kCaption));
    QStringList headings;
    for (const char* column : CJTAGDefineDevicesDlgLogic::kColumns)
        headings << QString::fromUtf8(column);
    m_list->setHeaderLabels(headings);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* fields = new QFormLayout;
    fields->addRow(tr("Name:"), m_name);
    fields->addRow(tr("JTAG ID:"), m_id);
    fields->addRow(tr("IR Length:"), m_irLength);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(m_add);
    rowButtons->addWidget(m_update);
    rowButtons->addWidget(m_delete);
    rowButtons->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(fields);
    layout->addLayout(rowButtons);
    layout->addWidget(buttons);

    connect(m_list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item)
            {
                m_logic.ChooseRow(m_list->indexOfTopLevelItem(item));
                m_name->setText(QString::fromStdString(m_logic.name));
                m_id->setText(QString::fromStdString(m_logic.jtagId));
                m_irLength->setText(QString::fromStdString(m_logic.irLength));
                m_update->setEnabled(m_logic.RememberedRow() >= 0);
            });
    connect(m_add, &QPushButton::clicked, this,
            [this]
            {
                TakeFields();
                if (m_logic.Add())
                    ShowRows();
            });
    connect(m_update, &QPushButton::clicked, this,
            [this]
            {
                TakeFields();
                if (m_logic.Update())
                    ShowRows();
            });
    connect(m_delete, &QPushButton::clicked, this,
            [this]
            {
                if (m_logic.Delete(m_list->indexOfTopLevelItem(m_list->currentItem())))
                    ShowRows();
            });
    connect(buttons, &QDialogButtonBox::accepted, this, &CJTAGDefineDevicesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CJTAGDefineDevicesDlg::reject);
    ShowRows();
}

void CJTAGDefineDevicesDlg::TakeFields()
{
    m_logic.name = m_name->text().trimmed().toStdString();
    m_logic.jtagId = m_id->text().trimmed().toStdString();
    m_logic.irLength = m_irLength->text().trimmed().toStdString();
}

void CJTAGDefineDevicesDlg::ShowRows()
{
    m_list->clear();
    for (size_t i = 0; i < m_logic.RowCount(); ++i)
    {
        QStringList texts;
        for (const std::string& text : m_logic.Row(i))
            texts << QString::fromStdString(text);
        m_list->addTopLevelItem(new QTreeWidgetItem(texts));
    }
    FitTreeToContents(*m_list, 6);
    m_update->setEnabled(m_logic.RememberedRow() >= 0);
}

void CJTAGDefineDevicesDlg::accept()
{
    m_logic.Ok();
    QDialog::accept();
}
