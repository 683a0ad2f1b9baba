/*
 * Moves three-word zones to and from a shared data buffer when the command register is written
 * with the go bit. The move is done at once; m_busyLeft only makes later command reads look busy.
 * To fill a zone, write the data words before the command; to fetch one, write the command first.
 */
#include "SimTsi721ZoneLut.h"

namespace
{
constexpr uint32_t kReadZone = 1u << 17;
constexpr uint32_t kSelectMask = 0x3F;
} // namespace

bool CSimTsi721ZoneLut::Read(uint32_t ulOffset, uint32_t* pulValue)
{
    if (ulOffset == kCommand)
    {
        // With the default count of 2, two reads show busy and the third shows it clear.
        const bool busy = m_stuck || m_busyLeft > 0;
        if (m_busyLeft > 0)
            --m_busyLeft;
        *pulValue = (m_command & ~kBusy) | (busy ? kBusy : 0);
        return true;
    }
    if (ulOffset >= kData && ulOffset < kData + 12 && (ulOffset - kData) % 4 == 0)
    {
        *pulValue = m_data[(ulOffset - kData) / 4];
        return true;
    }
    return false;
}

bool CSimTsi721ZoneLut::Write(uint32_t ulOffset, uint32_t ulValue)
{
    if (ulOffset == kCommand)
    {
        m_command = ulValue & ~kBusy;
        if (ulValue & kBusy)
        {
            std::array<uint32_t, 3>& zone = m_zones[ulValue & kSelectMask];
            if (ulValue & kReadZone)
                m_data = zone;
            else
                zone = m_data;
            m_busyLeft = m_busyReads;
        }
        return true;
    }
    if (ulOffset >= kData && ulOffset < kData + 12 && (ulOffset - kData) % 4 == 0)
    {
        m_data[(ulOffset - kData) / 4] = ulValue;
        return true;
    }
    return false;
}
