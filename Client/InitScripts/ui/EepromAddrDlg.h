#pragma once

#include <QDialog>

#include <cstdint>

class QButtonGroup;
class QRadioButton;

// "EEPROM Address": the EEPROM's I2C address, 50h to 57h.
class CEepromAddrDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CEepromAddrDlg(QWidget* parent = nullptr);

    uint8_t Address() const { return m_address; }
    QRadioButton* Button(int32_t index) const;

private:
    QButtonGroup* m_group;
    uint8_t m_address = 0;
};
