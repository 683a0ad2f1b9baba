#pragma once

#include "RS232Comms.h"
#include "RS232CommsPort.h"
#include "RS232NotifyClient.h"

// The serial-link manager's facade over the RS232 library. The manager polls the library's queue, so
// the notify client has nothing to do.
class CRS232LibraryPort : public CRS232CommsPort, private CRS232NotifyClient
{
public:
    CRS232LibraryPort() : m_comms(this) {}

    bool InitComm(CRS232CommsParser& parser, int32_t comPort) override
    {
        return m_comms.InitComm(&parser, comPort);
    }
    bool Write(CRS232CommsMsg& message) override { return m_comms.Write(&message); }
    std::unique_ptr<CRS232CommsMsg> Read() override;
    std::string GetLastErrorText() const override;

private:
    void OnMessageQueued() override {}

    CRS232Comms m_comms;
};
