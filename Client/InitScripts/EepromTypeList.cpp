#include "EepromTypeList.h"

#include "I2CEeprom.h"

std::vector<CEepromType> EepromTypeList()
{
    std::vector<CEepromType> types;
    for (int32_t i = 0; i < CI2CEeprom::GetTypeCount(); ++i)
        types.push_back(*CI2CEeprom::GetType(i));
    return types;
}
