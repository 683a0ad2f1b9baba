#include "SerialPort.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace
{
struct BaudCode
{
    uint32_t rate;
    speed_t code;
};

constexpr BaudCode BAUD_CODES[] = {
    {110, B110},       {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool FindBaud(uint32_t rate, speed_t& code)
{
    for (const BaudCode& b : BAUD_CODES)
        if (b.rate == rate)
        {
            code = b.code;
            return true;
        }
    return false;
}

tcflag_t DataBitsFlag(uint32_t bits)
{
    switch (bits)
    {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    case 8:
        return CS8;
    default:
        return static_cast<tcflag_t>(-1);
    }
}

// The PARENB/PARODD/CMSPAR bits of a Windows parity code, or -1.
tcflag_t ParityFlags(uint32_t parity)
{
    constexpr tcflag_t FLAGS[] = {0, PARENB | PARODD, PARENB, PARENB | PARODD | CMSPAR, PARENB | CMSPAR};
    return parity < 5 ? FLAGS[parity] : static_cast<tcflag_t>(-1);
}
} // namespace

CSerialPort::~CSerialPort()
{
    Close();
}

int CSerialPort::Open(const std::string& device)
{
    Close();
    // Without O_NONBLOCK the open of a real serial port waits for carrier detect; once the line
    // ignores the modem lines (CLOCAL) the port goes back to blocking writes.
    m_fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0)
        return errno;
    termios tio = {};
    if (tcgetattr(m_fd, &tio) == 0)
    {
        cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        tcsetattr(m_fd, TCSANOW, &tio);
    }
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    return 0;
}

void CSerialPort::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

int CSerialPort::Configure(uint32_t baudRate, uint32_t dataBits, uint32_t parity, uint32_t stopBits)
{
    speed_t speed;
    const tcflag_t size = DataBitsFlag(dataBits);
    const tcflag_t parityFlags = ParityFlags(parity);
    if (!FindBaud(baudRate, speed) || size == static_cast<tcflag_t>(-1) ||
        parityFlags == static_cast<tcflag_t>(-1) || (stopBits != 0 && stopBits != 2))
        return EINVAL;
    termios tio = {};
    if (tcgetattr(m_fd, &tio) != 0)
        return errno;
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    tio.c_cflag |= size | parityFlags | (stopBits == 2 ? CSTOPB : 0);
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0 || tcsetattr(m_fd, TCSANOW, &tio) != 0)
        return errno;
    return 0;
}

int CSerialPort::SetHandshake(uint32_t mode)
{
    if (mode > 2)
        return EINVAL;
    termios tio = {};
    if (tcgetattr(m_fd, &tio) != 0)
        return errno;
    tio.c_cflag &= ~CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (mode == 1)
        tio.c_cflag |= CRTSCTS;
    else if (mode == 2)
        tio.c_iflag |= IXON | IXOFF;
    return tcsetattr(m_fd, TCSANOW, &tio) == 0 ? 0 : errno;
}

size_t CSerialPort::ReadAvailable(uint8_t* buffer, size_t count)
{
    for (;;)
    {
        const ssize_t n = read(m_fd, buffer, count);
        if (n >= 0)
            return static_cast<size_t>(n);
        if (errno != EINTR)
            return 0;
    }
}

bool CSerialPort::WriteAll(const uint8_t* bytes, size_t count)
{
    size_t done = 0;
    while (done < count)
    {
        const ssize_t n = write(m_fd, bytes + done, count - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            return false;
        else if (n < 0 && errno == EAGAIN)
        {
            pollfd p = {m_fd, POLLOUT, 0};
            poll(&p, 1, 100);
        }
    }
    return true;
}
