#include "MaintEepromAccess.h"

#include "RioHal.h"
#include "StatusCodes.h"
#include "StringPrintf.h"

namespace
{
// The HAL takes 16-bit counts and addresses.
bool Fits(uint32_t offset, uint32_t count)
{
    return count <= 0xFFFF && offset <= 0xFFFF;
}
} // namespace

int32_t CMaintEepromAccess::Write(uint32_t offset, const uint8_t* data, uint32_t count)
{
    if (!Fits(offset, count))
        return TW_ERR_INVALID_PARAMETER;
    return m_hal.EepromWrite(m_vendorId, m_deviceId, 0, m_destId, m_hopCount, uint16_t(count),
                             uint16_t(offset), data);
}

int32_t CMaintEepromAccess::Read(uint32_t offset, uint8_t* buffer, uint32_t count)
{
    if (!Fits(offset, count))
        return TW_ERR_INVALID_PARAMETER;
    return m_hal.EepromRead(m_vendorId, m_deviceId, 0, m_destId, m_hopCount, uint16_t(count),
                            uint16_t(offset), buffer);
}

std::string CMaintEepromAccess::WriteFailure(int32_t status) const
{
    return StringPrintf("Write failed with error %d", status);
}
