/*
 * Carries raw bytes to and from one FTDI channel and reduces libftdi's return codes to a bool, a
 * byte count and a text. EnterMpsse must succeed before MPSSE commands are written.
 */
#include "LibftdiTransport.h"

#include "MpsseEncoder.h"

#include <ftdi.h>

CLibftdiTransport::~CLibftdiTransport()
{
    ftdi_set_bitmode(m_context, 0, BITMODE_RESET);
    ftdi_usb_close(m_context);
    ftdi_free(m_context);
}

bool CLibftdiTransport::EnterMpsse()
{
    return ftdi_usb_reset(m_context) >= 0 && ftdi_set_latency_timer(m_context, 2) >= 0 &&
           ftdi_set_bitmode(m_context, 0, BITMODE_RESET) >= 0 &&
           ftdi_set_bitmode(m_context, CMpsseEncoder::JTAG_OUTPUTS, BITMODE_MPSSE) >= 0 &&
           ftdi_tcioflush(m_context) >= 0;
}

bool CLibftdiTransport::Write(const uint8_t* data, size_t size)
{
    // A short write counts as a failure.
    return ftdi_write_data(m_context, data, static_cast<int>(size)) == static_cast<int>(size);
}

int32_t CLibftdiTransport::Read(uint8_t* data, size_t size)
{
    const int n = ftdi_read_data(m_context, data, static_cast<int>(size));
    // 0 is passed on and means that nothing has arrived yet.
    return n < 0 ? -1 : n;
}

std::string CLibftdiTransport::ErrorText() const
{
    return ftdi_get_error_string(m_context);
}
