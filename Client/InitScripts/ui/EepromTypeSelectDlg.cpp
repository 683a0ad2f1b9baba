#include "EepromTypeSelectDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CEepromTypeSelectDlg::CEepromTypeSelectDlg(std::vector<CEepromType> types, bool next, QWidget* parent)
    : QDialog(parent), m_logic(std::move(types)), m_list(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("EEPROM Type Selection"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Manufacturer"), QStringLiteral("Device Type"),
                             QStringLiteral("Size (bytes)"), QStringLiteral("Page Size (bytes)"),
                             QStringLiteral("Addr Size (bytes)")});
    for (const CEepromType& type : m_logic.Types())
    {
        QStringList texts;
        for (const std::string& text : CEepromTypeSelectDlgLogic::RowTexts(type))
            texts << QString::fromStdString(text);
        m_list->addTopLevelItem(new QTreeWidgetItem(texts));
    }
    if (const int32_t row = m_logic.InitialRow(); row >= 0)
        m_list->setCurrentItem(m_list->topLevelItem(row));
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->setMinimumWidth(520);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    if (next)
        m_ok->setText(QStringLiteral("Next"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CEepromTypeSelectDlg::OnOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CEepromTypeSelectDlg::OnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

void CEepromTypeSelectDlg::OnOk()
{
    QTreeWidgetItem* item = m_list->currentItem();
    m_chosen = m_logic.Ok(item && item->isSelected() ? m_list->indexOfTopLevelItem(item) : -1);
    if (m_chosen)
        accept();
}
