#pragma once

#include "EepromType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The EEPROM type selection: one row per type, the last chosen one ("DefaultI2Cchip") selected at the
// start, OK refused without a selection and remembering the choice.
class CEepromTypeSelectDlgLogic
{
public:
    explicit CEepromTypeSelectDlgLogic(std::vector<CEepromType> types);

    const std::vector<CEepromType>& Types() const { return m_types; }
    // The five column texts of a row.
    static std::vector<std::string> RowTexts(const CEepromType& type);
    // The row selected at the start, or -1.
    int32_t InitialRow() const;
    // OK with the selected row (-1: none): the type, or nothing after "Please select an EEPROM Device".
    std::optional<CEepromType> Ok(int32_t row) const;

private:
    std::vector<CEepromType> m_types;
};
