#include "MaintRecording.h"

#include "ConnectionKind.h"
#include "PEPrimitive.h"
#include "RioHal.h"
#include "StatusCodes.h"

#include <cstring>

namespace
{
uint32_t Load(const uint8_t* at, uint32_t size)
{
    uint32_t value = 0;
    if (size == 4)
        std::memcpy(&value, at, 4);
    else if (size == 2)
    {
        uint16_t half = 0;
        std::memcpy(&half, at, 2);
        value = half;
    }
    else
        value = *at;
    return value;
}

void Store(uint8_t* at, uint32_t size, uint32_t value)
{
    if (size == 4)
        std::memcpy(at, &value, 4);
    else if (size == 2)
    {
        const uint16_t half = uint16_t(value);
        std::memcpy(at, &half, 2);
    }
    else
        *at = uint8_t(value);
}
} // namespace

CMaintRecording::CMaintRecording(CRioHal& hal, const CPEPrimitive* pe)
    : m_hal(hal), m_pe(pe), m_connection(hal.GetConnection())
{
    if (!m_connection)
    {
        m_own = std::make_unique<CProbeConnection>();
        hal.SetConnection(m_own.get());
    }
    CProbeConnection& target = m_connection ? *m_connection : *m_own;
    m_kind = target.GetKind();
    target.SetKind(CONN_RECORDING);
    hal.SetMaintRecorder(
        [this](const CRioHal::RecordedMaint& m)
        { return Record(m.write, m.size, m.destId, m.hopCount, m.offset, m.data, m.wordCount, m.stride); });
}

CMaintRecording::~CMaintRecording()
{
    m_hal.SetMaintRecorder({});
    if (m_own)
    {
        m_own->SetKind(m_kind);
        m_hal.SetConnection(nullptr);
    }
    else
        m_connection->SetKind(m_kind);
}

bool CMaintRecording::Answer(uint32_t offset, uint32_t& value) const
{
    if (const auto it = m_written.find(offset); it != m_written.end())
    {
        value = it->second;
        return true;
    }
    const CPERegisterValue* uploaded = m_pe ? m_pe->RegisterValues.FindByOffset(offset) : nullptr;
    if (uploaded)
        value = uploaded->Value;
    return uploaded != nullptr;
}

int32_t CMaintRecording::Record(bool write, uint32_t size, uint32_t destId, uint8_t hopCount, uint32_t offset,
                                uint8_t* data, uint32_t wordCount, uint32_t stride)
{
    if (!data)
        return TW_ERR_INVALID_PARAMETER;
    if (write)
    {
        Write w{destId, hopCount, offset, size, stride, {}};
        for (uint32_t i = 0; i < wordCount; ++i)
        {
            w.values.push_back(Load(data + i * size, size));
            if (size == 4)
                m_written[offset + i * stride] = w.values.back();
        }
        m_writes.push_back(std::move(w));
        return TW_OK;
    }
    for (uint32_t i = 0; i < wordCount; ++i)
    {
        uint32_t value = 0;
        const uint32_t at = offset + i * stride;
        if (size != 4 || !Answer(at, value))
        {
            if (!m_unanswered)
                m_unanswered = at;
            return TW_ERR_NULL_SOCKET_READ;
        }
        Store(data + i * size, size, value);
    }
    return TW_OK;
}
