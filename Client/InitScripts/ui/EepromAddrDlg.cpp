#include "EepromAddrDlg.h"

#include "EepromAddrDlgLogic.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CEepromAddrDlg::CEepromAddrDlg(QWidget* parent) : QDialog(parent), m_group(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("EEPROM Address"));
    setMinimumWidth(260); // room for the title
    auto* box = new QGroupBox(QStringLiteral("I2C Address"), this);
    auto* grid = new QGridLayout(box);
    for (int32_t i = 0; i < CEepromAddrDlgLogic::kAddresses; ++i)
    {
        auto* button =
            new QRadioButton(QStringLiteral("%1h").arg(CEepromAddrDlgLogic::kFirstAddress + i, 0, 16), box);
        m_group->addButton(button, i);
        grid->addWidget(button, i % 4, i / 4);
    }
    m_group->button(CEepromAddrDlgLogic::InitialIndex())->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this,
            [this]
            {
                m_address = CEepromAddrDlgLogic::Ok(m_group->checkedId());
                accept();
            });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(buttons);
}

QRadioButton* CEepromAddrDlg::Button(int32_t index) const
{
    return qobject_cast<QRadioButton*>(m_group->button(index));
}
