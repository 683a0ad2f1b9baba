#pragma once

#include <QWidget>

class CConnectI2CLogic;
class QButtonGroup;
class QComboBox;
class QLineEdit;

// The I2C page of the connection dialog: the pods' I2C channel, the addressing, the device class and
// the device's address.
class CConnectI2C : public QWidget
{
    Q_OBJECT

public:
    CConnectI2C(CConnectI2CLogic& logic, QWidget* parent);

    QComboBox* Channels() const { return m_channels; }
    QComboBox* DeviceClass() const { return m_class; }
    QLineEdit* Address() const { return m_address; }
    QButtonGroup* Addressing() const { return m_addressing; }

private:
    CConnectI2CLogic& m_logic;
    QComboBox* m_channels;
    QComboBox* m_class;
    QLineEdit* m_address;
    QButtonGroup* m_addressing;
};
