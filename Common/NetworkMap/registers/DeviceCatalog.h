#pragma once

#include <cstdint>
#include <string>

// What the register library knows of a device: its name, type flags and symbol. The register-definition
// cache installs itself here; until it does, no device is known.
struct DeviceDescription
{
    std::string CommonName;
    uint32_t TypeFlags = 0;
    std::string Symbol;
};

class CDeviceCatalog
{
public:
    virtual ~CDeviceCatalog() = default;
    virtual bool Describe(uint16_t vendorID, uint16_t deviceID, DeviceDescription& out) const = 0;
};

// The catalogue in force (one that knows no device until another is installed).
const CDeviceCatalog& GetDeviceCatalog();
// Installs catalog (not owned; nullptr restores the empty one) and returns the one it replaces.
const CDeviceCatalog* SetDeviceCatalog(const CDeviceCatalog* catalog);

// The folder of the device bitmaps (setting Directories\BitmapDir), ending with a slash.
std::string GetBitmapFolder();
