#include "ConnectI2CEEPROM.h"

#include "EepromAddressButtons.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CConnectI2CEEPROM::CConnectI2CEEPROM(CI2CAccess& access, bool next, QWidget* parent)
    : QDialog(parent), m_logic(access), m_pods(new QListWidget(this)), m_addresses(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("Connect to I2C EEPROM"));
    for (const std::string& entry : m_logic.Entries())
        m_pods->addItem(QString::fromStdString(entry));
    QGroupBox* box = MakeEepromAddressButtons(QStringLiteral("EEPROM Address"), m_addresses,
                                              m_logic.InitialAddressIndex(), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(next ? QStringLiteral("Next") : QStringLiteral("Connect"));
    connect(buttons, &QDialogButtonBox::accepted, this,
            [this]
            {
                m_chosen = m_logic.Ok(m_pods->currentRow(), m_addresses->checkedId());
                if (m_chosen)
                    accept();
            });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("I2C pods:"), this));
    layout->addWidget(m_pods);
    layout->addWidget(box);
    layout->addWidget(buttons);
}

QRadioButton* CConnectI2CEEPROM::Address(int32_t index) const
{
    return qobject_cast<QRadioButton*>(m_addresses->button(index));
}
