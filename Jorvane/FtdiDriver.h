#pragma once

#include "JtagPort.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One USB device of FTDI's vendor ID as the bus shows it.
struct UsbDeviceInfo
{
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t bcdDevice = 0;
    std::string product;
    // Our encoding of the bus and port path; never 0 for a device whose ports are known. 0 means a
    // port that reports no location.
    uint32_t location = 0;
};

// The USB side of the adapters: listing them and opening channel A of one.
class IFtdiDriver
{
public:
    virtual ~IFtdiDriver() = default;

    virtual bool ListDevices(std::vector<UsbDeviceInfo>& devices, std::string& error) = 0;
    // Opens channel A; with byDescription the device is found by its product string alone.
    virtual std::unique_ptr<IJtagPort> OpenChannelA(const UsbDeviceInfo& device, bool byDescription,
                                                    std::string& error) = 0;
    virtual std::string LibraryVersion() const = 0;
};
