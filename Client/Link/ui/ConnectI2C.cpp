#include "ConnectI2C.h"

#include "ConnectI2CLogic.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

CConnectI2C::CConnectI2C(CConnectI2CLogic& logic, QWidget* parent)
    : QWidget(parent), m_logic(logic), m_channels(new QComboBox(this)), m_class(new QComboBox(this)),
      m_address(new QLineEdit(this)), m_addressing(new QButtonGroup(this))
{
    for (const auto& channel : m_logic.Channels())
        m_channels->addItem(QString::fromStdString(channel.second));
    m_channels->setCurrentIndex(m_logic.ChannelIndex());
    m_channels->setPlaceholderText(tr("No I2C channel found"));
    for (const char* name : CConnectI2CLogic::kDeviceClasses)
        m_class->addItem(QString::fromUtf8(name));
    m_class->setCurrentIndex(m_logic.DeviceClass() - 1);
    auto* sevenBit = new QRadioButton(tr("7-bit"), this);
    auto* tenBit = new QRadioButton(tr("10-bit"), this);
    m_addressing->addButton(sevenBit, 0);
    m_addressing->addButton(tenBit, 1);
    (m_logic.TenBit() ? tenBit : sevenBit)->setChecked(true);
    m_address->setText(QString::fromStdString(m_logic.AddressText()));
    auto* modes = new QHBoxLayout;
    modes->addWidget(sevenBit);
    modes->addWidget(tenBit);
    modes->addStretch();
    auto* layout = new QFormLayout(this);
    layout->addRow(tr("I2C Channel:"), m_channels);
    layout->addRow(tr("Addressing:"), modes);
    layout->addRow(tr("Device Class:"), m_class);
    layout->addRow(tr("Device Address:"), m_address);
    connect(m_channels, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_logic.SelectChannel(index); });
    connect(m_class, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_logic.SetDeviceClass(static_cast<uint16_t>(index + 1)); });
    connect(m_addressing, &QButtonGroup::idClicked, this, [this](int id) { m_logic.SetTenBit(id == 1); });
    connect(m_address, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_logic.SetAddressText(text.toStdString()); });
}
