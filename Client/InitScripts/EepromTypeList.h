#pragma once

#include "EepromType.h"

#include <vector>

// The EEPROM types a PE's EEPROM can be, in the order the type selection lists them.
std::vector<CEepromType> EepromTypeList();
