#pragma once

#include "JtagPort.h"
#include "MpsseEncoder.h"

#include <cstdint>
#include <string>
#include <vector>

struct ftdi_context;

// Channel A of an FT2232H opened through libftdi1 and driven in MPSSE mode. Owns the context.
class CLibftdiPort : public IJtagPort
{
public:
    explicit CLibftdiPort(ftdi_context* context) : m_context(context) {}
    ~CLibftdiPort() override;
    CLibftdiPort(const CLibftdiPort&) = delete;
    CLibftdiPort& operator=(const CLibftdiPort&) = delete;

    // Puts the chip in MPSSE mode and checks that it answers a bad command as it should.
    bool Start();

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

    ftdi_context* m_context;
    CMpsseEncoder m_encoder;
    std::string m_error;
    bool m_inPause = false;
    ScanPath m_pausePath = ScanPath::Data;
};
