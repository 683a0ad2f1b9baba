#pragma once

#include "MaintRecording.h"

#include <cstdint>
#include <string>
#include <vector>

class CEepromPlugins;

// The EEPROM image of a device made, through the plug-in that serves it, of the maintenance writes a
// replay recorded: each write keeps its address and stride, so that a run of registers stays a run and
// a repeated register stays one register.
class CBootImage
{
public:
    // False with the message to show (and image emptied) when the image cannot be made; plugins holds
    // the loaded plug-ins.
    static bool Build(CEepromPlugins& plugins, uint16_t vendorId, uint16_t deviceId, uint32_t eepromSize,
                      const std::vector<CMaintRecording::Write>& writes, std::vector<uint8_t>& image,
                      std::string& message);
};
