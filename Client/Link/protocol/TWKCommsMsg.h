#pragma once

#include "RS232CommsMsg.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// One probe frame as received or to be written: header and body exactly as on the wire, with the
// position up to which a reader has taken bytes.
class CTWKCommsMsg : public CRS232CommsMsg
{
public:
    CTWKCommsMsg(const uint8_t* bytes, size_t length);

    std::unique_ptr<CRS232CommsMsg> Clone() const override;
    std::vector<uint8_t> GetData() override;

    int32_t GetLength() const { return static_cast<int32_t>(m_bytes.size()); }
    size_t GetReadPosition() const { return m_readPosition; }
    size_t Remaining() const { return m_bytes.size() - m_readPosition; }
    // Copies up to count bytes from the read position onwards and advances it; returns the number copied.
    size_t Read(uint8_t* out, size_t count);

private:
    std::vector<uint8_t> m_bytes;
    size_t m_readPosition = 0;
};
