#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The serial ports the connection dialog offers, COM1 to COM255, each the device the serial library
// opens for that number. A port is listed when its device exists; it is never opened to find out,
// since opening a serial line toggles its modem lines and can reset the board on it. So a port that
// another program holds open is listed too.
class CComPortList
{
public:
    static constexpr int32_t kFirstPort = 1;
    static constexpr int32_t kLastPort = 255;

    // Whether a device path names a serial device that is there.
    using DeviceCheck = std::function<bool(const std::string& device)>;

    static std::vector<int32_t> ExistingPorts();
    static std::vector<int32_t> ExistingPorts(const DeviceCheck& exists);
    // "COM%d".
    static std::string PortName(int32_t port);
};
