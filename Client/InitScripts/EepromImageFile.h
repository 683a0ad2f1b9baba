#pragma once

#include <cstdint>
#include <string>
#include <vector>

// EEPROM image files: raw bytes (.bin) or S-records (.sre, two address bytes from 0).
class CEepromImageFile
{
public:
    static constexpr uint32_t kMaxBinarySize = 65536;

    // Reads the image into a buffer of eepromSize bytes that starts as FFh. False with the message to show.
    static bool Load(const std::string& path, uint32_t eepromSize, std::vector<uint8_t>& image,
                     std::string& message);
    static bool Save(const std::string& path, const std::vector<uint8_t>& image, std::string& message);
    // "bin", "sre" or "" for another extension (case ignored).
    static std::string Kind(const std::string& path);
};
