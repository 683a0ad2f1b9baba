#include "WalkGuard.h"

#include "Discovery.h"
#include "DiscoveryState.h"
#include "RioHal.h"
#include "StatusCodes.h"
#include "WorkingDlg.h"

#include <cstring>

namespace
{
constexpr uint32_t kHostBaseDeviceIDLock = 0x68;
// Events are dispatched every few transactions: often enough for Cancel, rarely enough to cost little.
constexpr uint32_t kPumpEvery = 8;
} // namespace

CWalkGuard::CWalkGuard(CRioHal& hal, CWorkingDlg* progress) : m_hal(hal), m_progress(progress)
{
    m_hal.SetMaintGate([this](bool write, uint32_t destId, uint8_t hopCount, uint32_t offset,
                              const uint8_t* words, uint32_t size, uint32_t)
                       { return Gate(write, destId, hopCount, offset, words, size); });
}

CWalkGuard::~CWalkGuard()
{
    if (m_active)
        m_hal.SetMaintGate({});
}

int32_t CWalkGuard::Gate(bool write, uint32_t destId, uint8_t hopCount, uint32_t offset, const uint8_t* words,
                         uint32_t size)
{
    if (m_progress && ++m_transactions % kPumpEvery == 0)
        m_progress->AddDetailLine("");
    if (m_progress && m_progress->Cancelled() && !m_cancelled)
    {
        // The walk stops before its next PE and unwinds through its own restores, which must pass.
        m_cancelled = true;
        TWFM_RequestDiscoveryStop();
    }
    if (write && offset == kHostBaseDeviceIDLock && words && size == 4)
    {
        uint32_t value = 0;
        std::memcpy(&value, words, sizeof value);
        m_lockWrites[{hopCount, destId}] = uint16_t(value & 0xFFFF);
    }
    return 0;
}

void CWalkGuard::Finish(int32_t status)
{
    m_hal.SetMaintGate({});
    m_active = false;
    if (status == 0)
        return;
    ReleaseLocks();
    // The framework keeps the switches it routes through on its stack; popping them with restore writes
    // their original entries and default ports back, the newest first.
    while (!TWFM_Discovery().switchStack.empty())
        PopSwitch(true);
}

// A lock counts as the walk's while the PE reports the ID the walk wrote; the deepest PEs go first,
// while the routes to them are still in place.
void CWalkGuard::ReleaseLocks()
{
    for (const auto& [address, id] : m_lockWrites)
    {
        uint16_t holder = 0xFFFF;
        if (m_hal.GetCurDeviceLock(0, address.second, address.first, holder) == 0 && holder == id)
            m_hal.ReleaseDeviceLock(0xFFFF, 0xFFFF, 0, address.second, address.first, id, holder);
    }
    m_lockWrites.clear();
}
