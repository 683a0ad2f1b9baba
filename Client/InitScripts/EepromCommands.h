#pragma once

#include "EepromType.h"
#include "ScriptCommand.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CEepromAccess;
class CEepromDialogs;
class CEepromPlugins;
class CPEPrimitive;
class CRioHal;
class CRouteResolver;
class CWorkingDlg;

// The EEPROM commands of a PE: its EEPROM type and I2C connection, reading the EEPROM into a file,
// writing a file into it, and the device-initialisation image built from the generator's commands.
// The EEPROM is reached through the device's I2C master by maintenance transactions when its HAL can,
// otherwise through the PE's I2C pod connection. Messages go through the prompt seam.
class CEepromCommands
{
public:
    CEepromCommands(CRioHal& hal, CRouteResolver& routes, CEepromDialogs& dialogs, CEepromPlugins& plugins);
    ~CEepromCommands();

    bool CanCreateImage(const CPEPrimitive& pe) const;
    bool CanTransfer(const CPEPrimitive& pe);
    bool HasConnection(const CPEPrimitive& pe) const;

    // Set EEPROM Device Type: false when cancelled.
    bool SetType(CPEPrimitive& pe);
    bool ReadImage(CPEPrimitive& pe);
    bool WriteImage(CPEPrimitive& pe);
    bool Connect(CPEPrimitive& pe);
    // Builds the PE's image by replaying commands on the recording target, saves it and offers to write it.
    bool SaveImage(CPEPrimitive& pe, const std::vector<CScriptCommand>& commands);
    // Forgets the state of PEs no longer on the map.
    void Forget(const CPEPrimitive& pe);

    const std::optional<CEepromType>& Type(const CPEPrimitive& pe) { return m_state[&pe].type; }
    // Writes the image from offset 0 and reads it back; false after "Write validation failed.".
    bool WriteAndCheck(CPEPrimitive& pe, const std::vector<uint8_t>& image, CWorkingDlg& working);

private:
    struct State
    {
        std::optional<CEepromType> type;
        std::unique_ptr<CEepromAccess> i2c;
    };

    bool EnsureType(CPEPrimitive& pe);
    bool UsesMaintenance(const CPEPrimitive& pe);
    // The way to the EEPROM for a transfer, asking what is missing; nullptr when the command ends.
    CEepromAccess* OpenAccess(CPEPrimitive& pe, std::unique_ptr<CEepromAccess>& owned);
    bool BuildImage(CPEPrimitive& pe, const std::vector<CScriptCommand>& commands, CWorkingDlg& working,
                    std::vector<uint8_t>& image);

    CRioHal& m_hal;
    CRouteResolver& m_routes;
    CEepromPlugins& m_plugins;
    CEepromDialogs& m_dialogs;
    std::map<const CPEPrimitive*, State> m_state;
};
