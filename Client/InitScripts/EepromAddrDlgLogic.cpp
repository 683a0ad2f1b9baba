#include "EepromAddrDlgLogic.h"

#include "SettingsStore.h"

namespace
{
constexpr const char* kSection = "Preferences";
constexpr const char* kAddress = "I2C_EEPROMAddress";
} // namespace

int32_t CEepromAddrDlgLogic::InitialIndex()
{
    const uint32_t index = ReadRegDword(kSection, kAddress, 0, HIVE_USER);
    return index < uint32_t(kAddresses) ? int32_t(index) : 0;
}

uint8_t CEepromAddrDlgLogic::Ok(int32_t index)
{
    const int32_t kept = index >= 0 && index < kAddresses ? index : 0;
    WriteRegDword(kSection, kAddress, uint32_t(kept), HIVE_USER);
    return uint8_t(kFirstAddress + kept);
}
