#pragma once

#include "RS232CommsMsg.h"

#include <memory>
#include <string>

#define RS232_EXPORT __attribute__((visibility("default")))

class CRS232CommsImpl;
class CRS232CommsParser;
class CRS232NotifyClient;

// The serial library's exported front: framed messages over a serial port. The caller hands in the
// parser that cuts the received stream into messages and is told through its notify client when one
// has been queued. Every call forwards to the working object.
class RS232_EXPORT CRS232Comms
{
public:
    explicit CRS232Comms(CRS232NotifyClient* notify);
    virtual ~CRS232Comms();
    CRS232Comms(const CRS232Comms&) = delete;
    CRS232Comms& operator=(const CRS232Comms&) = delete;

    // Opens port "COM<port>" with the stored serial settings; false when the port cannot be opened.
    bool InitComm(CRS232CommsParser* parser, int port);
    // Writes all bytes of message; write errors are not reported.
    bool Write(CRS232CommsMsg* message);
    // The oldest queued message (the caller owns it); false when the queue is empty.
    bool Read(std::unique_ptr<CRS232CommsMsg>& out);
    bool Close();

    void GetLastError(std::string& out) const;
    int GetLastError() const;
    // Kept for callers of the interface; they have no effect.
    void SetLastError(const std::string& text);
    void SetLastError(int number);

    // The device behind a port name: "COM<n>" is the device registered for n, else /dev/ttyS<n-1>;
    // any other name is taken as a device path.
    static void SetPortDevice(int port, const std::string& device);
    static std::string PortDevice(const std::string& portName);

private:
    std::unique_ptr<CRS232CommsImpl> m_impl;
};
