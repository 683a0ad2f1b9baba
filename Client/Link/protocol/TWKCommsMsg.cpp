#include "TWKCommsMsg.h"

#include <algorithm>
#include <cstring>

CTWKCommsMsg::CTWKCommsMsg(const uint8_t* bytes, size_t length) : m_bytes(bytes, bytes + length) {}

std::unique_ptr<CRS232CommsMsg> CTWKCommsMsg::Clone() const
{
    return std::make_unique<CTWKCommsMsg>(m_bytes.data(), m_bytes.size());
}

std::vector<uint8_t> CTWKCommsMsg::GetData()
{
    m_readPosition = 0;
    return m_bytes;
}

size_t CTWKCommsMsg::Read(uint8_t* out, size_t count)
{
    const size_t n = std::min(count, Remaining());
    if (n > 0)
        std::memcpy(out, m_bytes.data() + m_readPosition, n);
    m_readPosition += n;
    return n;
}
