#include "EepromAddrDlg.h"

#include "EepromAddrDlgLogic.h"

#include "EepromAddressButtons.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

CEepromAddrDlg::CEepromAddrDlg(QWidget* parent) : QDialog(parent), m_group(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("EEPROM Address"));
    setMinimumWidth(260); // room for the title
    QGroupBox* box = MakeEepromAddressButtons(QStringLiteral("I2C Address"), m_group,
                                              CEepromAddrDlgLogic::InitialIndex(), this);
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
