#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A serial line over a POSIX terminal device in raw mode. Set-up calls return 0 or the errno of the
// failure, which is what the user is shown.
class CSerialPort
{
public:
    CSerialPort() = default;
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // 0 or errno.
    int Open(const std::string& device);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }

    // Parity and stop bits take the Windows codes: parity 0 none, 1 odd, 2 even, 3 mark, 4 space;
    // stop bits 0 one, 1 one and a half (no terminal offers it), 2 two.
    int Configure(uint32_t baudRate, uint32_t dataBits, uint32_t parity, uint32_t stopBits);
    // 0 off, 1 hardware (RTS/CTS), 2 software (XON/XOFF).
    int SetHandshake(uint32_t mode);

    // Whatever has arrived, up to count bytes, without waiting; 0 when nothing has.
    size_t ReadAvailable(uint8_t* buffer, size_t count);
    // Writes every byte, waiting as long as the line needs.
    bool WriteAll(const uint8_t* bytes, size_t count);

private:
    int m_fd = -1;
};
