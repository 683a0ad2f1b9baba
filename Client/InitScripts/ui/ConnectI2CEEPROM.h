#pragma once

#include "ConnectI2CEEPROMLogic.h"

#include <QDialog>

class QButtonGroup;
class QListWidget;
class QPushButton;
class QRadioButton;

// "Connect to I2C EEPROM": the I2C pod's channel and the EEPROM's address; OK reads "Next" in a
// sequence, else "Connect".
class CConnectI2CEEPROM : public QDialog
{
    Q_OBJECT
public:
    CConnectI2CEEPROM(CI2CAccess& access, bool next, QWidget* parent = nullptr);

    const std::optional<std::pair<uint16_t, uint8_t>>& Chosen() const { return m_chosen; }
    QListWidget* Pods() const { return m_pods; }
    QRadioButton* Address(int32_t index) const;
    QPushButton* OkButton() const { return m_ok; }

private:
    CConnectI2CEEPROMLogic m_logic;
    QListWidget* m_pods;
    QButtonGroup* m_addresses;
    QPushButton* m_ok;
    std::optional<std::pair<uint16_t, uint8_t>> m_chosen;
};
