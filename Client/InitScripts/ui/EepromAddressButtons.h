#pragma once

#include <QGroupBox>

class QButtonGroup;

// The eight I2C address buttons of an EEPROM, 50h to 57h, in group with ids 0 to 7; the one at index
// starts checked.
QGroupBox* MakeEepromAddressButtons(const QString& title, QButtonGroup* group, int index, QWidget* parent);
