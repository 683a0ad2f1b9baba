#pragma once

#include "FtdiTransport.h"
#include "JtagPort.h"
#include "MpsseEncoder.h"

#include <cstdint>
#include <memory>
#include <string>

// Channel A of an FT2232H driven as a JTAG master through MPSSE commands.
class CMpssePort : public IJtagPort
{
public:
    explicit CMpssePort(std::unique_ptr<IFtdiTransport> transport) : m_transport(std::move(transport)) {}

    // Checks that the chip answers a bad command as an MPSSE engine does.
    bool Synchronise();

    bool SetBank(uint32_t bank, uint8_t levels, uint8_t outputs) override;
    bool GetBank(uint32_t bank, uint8_t& levels) override;
    bool InitMaster(uint32_t divisor, bool fastBase) override;
    bool Shift(ScanPath path, uint32_t bitCount, const uint8_t* out, uint8_t* in, TapEndState end) override;
    bool Clocks(uint32_t count) override;
    std::string LastError() const override { return m_error; }

private:
    bool Send();
    bool Receive(uint8_t* data, uint32_t count);
    bool Failed(const char* what);

    std::unique_ptr<IFtdiTransport> m_transport;
    CMpsseEncoder m_encoder;
    std::string m_error;
    bool m_inPause = false;
    ScanPath m_pausePath = ScanPath::Data;
};
