#include "EepromTypeList.h"

std::vector<CEepromType> EepromTypeList()
{
    return {{"", "Generic 256 Bit", 256, 0, 1},    {"", "Generic 8 kBit", 1024, 0, 2},
            {"", "Generic 16 kBit", 2048, 0, 2},   {"", "Generic 32 kBit", 4096, 0, 2},
            {"", "Generic 64 kBit", 8192, 0, 2},   {"", "Generic 128 kBit", 16384, 0, 2},
            {"", "Generic 256 kBit", 32768, 0, 2}, {"Microchip", "24XX128", 16384, 64, 2},
            {"Atmel", "AT24C256", 32768, 64, 2},   {"Atmel", "AT24C128", 16384, 64, 2},
            {"Atmel", "AT24C64", 8192, 32, 2}};
}
