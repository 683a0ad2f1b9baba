#pragma once

#include "FtdiDriver.h"

// The adapters as libftdi1 finds them on the USB bus (FTDI's vendor ID, the FT2232H product ID).
class CLibftdiDriver : public IFtdiDriver
{
public:
    bool ListDevices(std::vector<UsbDeviceInfo>& devices, std::string& error) override;
    std::unique_ptr<IJtagPort> OpenChannelA(const UsbDeviceInfo& device, bool byDescription,
                                            std::string& error) override;
    std::string LibraryVersion() const override;
};
