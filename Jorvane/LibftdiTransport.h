#pragma once

#include "FtdiTransport.h"

struct ftdi_context;

// Channel A of an FT2232H opened through libftdi1, put in MPSSE mode. Owns the context.
class CLibftdiTransport : public IFtdiTransport
{
public:
    explicit CLibftdiTransport(ftdi_context* context) : m_context(context) {}
    ~CLibftdiTransport() override;
    CLibftdiTransport(const CLibftdiTransport&) = delete;
    CLibftdiTransport& operator=(const CLibftdiTransport&) = delete;

    // Resets the chip, sets a short latency and enters MPSSE mode with the JTAG outputs.
    bool EnterMpsse();

    bool Write(const uint8_t* data, size_t size) override;
    int32_t Read(uint8_t* data, size_t size) override;
    std::string ErrorText() const override;

private:
    ftdi_context* m_context;
};
