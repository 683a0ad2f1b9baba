// The host base device ID lock.
#include "HalDispatchCommon.h"

#include "Clock.h"

using namespace hal_detail;

namespace
{
// The wait before each further try in AcquireDeviceLock, so 3 retries can hold up the calling
// thread for about 3 seconds.
constexpr uint32_t kRetryWaitMs = 1000;

// That device has no lock: it always counts as granted.
bool NeverLocked(uint16_t wVendorID, uint16_t wDeviceID)
{
    return wVendorID == 0x0001 && wDeviceID == 0x0008;
}

// Writes an ID to the lock and reads back who holds it.
int32_t WriteAndReadLock(TWFM_PE_ADDRESS_PARAMS, uint16_t wID, uint32_t* pulHolder)
{
    (void)wVendorID;
    (void)wDeviceID;
    // The write's status only says that the access worked, not who got the lock. A device accepts
    // the ID only while the lock is free, so the read back is what shows the outcome.
    int32_t lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, RioReg::HostBaseDeviceIDLock, wID);
    if (lStatus == 0)
        lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::HostBaseDeviceIDLock, pulHolder);
    *pulHolder &= 0xFFFF;
    return lStatus;
}

// Frees a lock another host holds by writing its own ID; -8 when it stays held. A host without an ID
// (FFFFh) breaks nothing.
int32_t BreakLock(TWFM_PE_ADDRESS_PARAMS, uint16_t wHostID, uint16_t* pwHolder)
{
    uint16_t wHolder = 0;
    int32_t lStatus = GetCurDeviceLock(TWFM_PE_ADDRESS_ARGS, &wHolder);
    if (lStatus != 0 || wHostID == RioReg::LockFree)
        return lStatus;
    uint32_t value = 0;
    // In RapidIO a write of the holder's own ID resets the lock to FFFFh, which is why the ID just
    // read is written and not wHostID.
    lStatus = WriteAndReadLock(TWFM_PE_ADDRESS_ARGS, wHolder, &value);
    if (lStatus != 0)
        return lStatus;
    if (value != RioReg::LockFree)
    {
        Put(pwHolder, static_cast<uint16_t>(value));
        return TWFM_ERR_ALREADY_LOCKED;
    }
    return 0;
}
} // namespace

int32_t AcquireDeviceLock(TWFM_PE_ADDRESS_PARAMS, uint16_t wHostID, uint16_t* pwHolder, uint32_t ulRetries,
                          uint32_t ulBreakLock)
{
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalAcquireDeviceLock, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  wHostID, pwHolder, ulRetries, ulBreakLock))
        return lStatus;
    if (NeverLocked(wVendorID, wDeviceID))
        return 0;
    // Breaking only frees the lock. The host must still take it below, and another host may get
    // there first.
    if (ulBreakLock && (lStatus = BreakLock(TWFM_PE_ADDRESS_ARGS, wHostID, pwHolder)) != 0)
        return lStatus;
    uint32_t value = 0;
    lStatus = WriteAndReadLock(TWFM_PE_ADDRESS_ARGS, wHostID, &value);
    // Only a refused lock is tried again; a failed access ends the loop at once. With ulRetries 2
    // the ID is written at most three times.
    while (lStatus == 0 && value != wHostID && ulRetries > 0)
    {
        GetClock().SleepMs(kRetryWaitMs);
        --ulRetries;
        lStatus = WriteAndReadLock(TWFM_PE_ADDRESS_ARGS, wHostID, &value);
    }
    if (lStatus != 0 || value == wHostID)
        return lStatus;
    Put(pwHolder, static_cast<uint16_t>(value));
    // The larger ID has priority: host 5 refused by holder 9 gets the higher-priority error, while
    // host 9 refused by holder 5 gets the already-locked one.
    return wHostID < value ? TWFM_ERR_HIGHER_PRIORITY_HOST : TWFM_ERR_ALREADY_LOCKED;
}

int32_t GetCurDeviceLock(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwHolder)
{
    if (!pwHolder)
        return TWFM_ERR_INVALID_PARAMETER;
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalGetCurDeviceLock, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  pwHolder))
        return lStatus;
    uint32_t value = 0;
    lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::HostBaseDeviceIDLock, &value);
    if (lStatus == 0)
        *pwHolder = static_cast<uint16_t>(value & 0xFFFF);
    return lStatus;
}

int32_t ReleaseDeviceLock(TWFM_PE_ADDRESS_PARAMS, uint16_t wHostID, uint16_t* pwHolder)
{
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalReleaseDeviceLock, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  wHostID, pwHolder))
        return lStatus;
    if (NeverLocked(wVendorID, wDeviceID))
        return 0;
    uint32_t value = 0;
    lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::HostBaseDeviceIDLock, &value);
    value &= 0xFFFF;
    if (lStatus != 0 || value == RioReg::LockFree)
        return lStatus;
    // The ID is written only when this host is the holder, since the same write on a free lock
    // would take it. The read back replaces value, so the test below sees the state after the
    // release.
    if (value == wHostID && (lStatus = WriteAndReadLock(TWFM_PE_ADDRESS_ARGS, wHostID, &value)) != 0)
        return lStatus;
    if (value == RioReg::LockFree)
        return 0;
    // Reached when another host held the lock from the start or when it still reads as held after
    // the write.
    Put(pwHolder, static_cast<uint16_t>(value));
    return TWFM_ERR_ALREADY_LOCKED;
}
