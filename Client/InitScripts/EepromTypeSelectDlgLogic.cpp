#include "EepromTypeSelectDlgLogic.h"

#include "SettingsStore.h"
#include "UserPrompt.h"

namespace
{
constexpr const char* kSection = "Preferences";
constexpr const char* kDefaultChip = "DefaultI2Cchip";
} // namespace

CEepromTypeSelectDlgLogic::CEepromTypeSelectDlgLogic(std::vector<CEepromType> types)
    : m_types(std::move(types))
{
}

std::vector<std::string> CEepromTypeSelectDlgLogic::RowTexts(const CEepromType& type)
{
    return {type.manufacturer, type.partName, std::to_string(type.size), std::to_string(type.pageSize),
            std::to_string(type.addressBytes)};
}

int32_t CEepromTypeSelectDlgLogic::InitialRow() const
{
    std::string name;
    ReadRegString(kSection, kDefaultChip, "", name, HIVE_USER);
    for (size_t i = 0; i < m_types.size(); ++i)
        if (!name.empty() && m_types[i].partName == name)
            return int32_t(i);
    return -1;
}

std::optional<CEepromType> CEepromTypeSelectDlgLogic::Ok(int32_t row) const
{
    if (row < 0 || row >= int32_t(m_types.size()))
    {
        ShowMessage("Please select an EEPROM Device", MB_OK | MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    WriteRegString(kSection, kDefaultChip, m_types[size_t(row)].partName, HIVE_USER);
    return m_types[size_t(row)];
}
