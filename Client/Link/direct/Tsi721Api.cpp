/*
 * Hands out the Tsi721 access object in force and supplies the behaviour its implementations
 * share. The public register calls check their arguments here and then pass to the protected Do
 * functions, which an implementation overrides. The remaining operations have defaults that report
 * failure or kNotAvailable, so an implementation overrides only what it can do. The installed
 * object is held as a plain atomic pointer and must outlive its use.
 */
#include "Tsi721Api.h"

#include "MportTsi721Api.h"
#include "RioRegisters.h"

#include <atomic>

namespace
{
std::atomic<CTsi721Api*> g_installed{nullptr};
} // namespace

CTsi721Api& CTsi721Api::GetInstance()
{
    // Built on the first call, even when another object is installed, so it is ready once that one
    // is removed.
    static CMportTsi721Api kernel;
    CTsi721Api* installed = g_installed.load();
    return installed ? *installed : kernel;
}

CTsi721Api* CTsi721Api::SetInstance(CTsi721Api* api)
{
    // Gives back the object installed before, so that a caller can put it back later; null returns
    // to the kernel implementation. Nothing is deleted here.
    return g_installed.exchange(api);
}

const char* CTsi721Api::UnavailableText() const
{
    return "No Tsi721 bridge can be reached on this system.";
}

const char* CTsi721Api::ResultText(uint32_t result)
{
    switch (result)
    {
    case 0:
        return "done";
    case kNotAvailable:
        return "not available on this system";
    case kInvalidArgument:
        return "invalid argument";
    case kQueued:
        return "queued";
    // Errno values from the kernel implementation end up here too, unless they equal one of the
    // codes above.
    default:
        return "failed";
    }
}

bool CTsi721Api::IsRegisterOffset(uint32_t offset, uint32_t count)
{
    // The sum is made in 64 bits: offset FFFFFFFCh with one word ends at 100000000h and is
    // refused, where 32 bits would wrap to 0 and pass. A count of 0 is refused as well.
    return offset % 4 == 0 && count > 0 && count <= kRegisterBarBytes / 4 &&
           uint64_t{offset} + uint64_t{count} * 4 <= kRegisterBarBytes;
}

bool CTsi721Api::DeviceOpen(uint32_t&, uint16_t)
{
    return false;
}

bool CTsi721Api::DeviceClose(uint32_t)
{
    return false;
}

uint32_t CTsi721Api::PciCfgRead(uint32_t handle, uint32_t configOffset, uint32_t& value)
{
    // Configuration space is reached inside the register BAR from kConfigBase up, so the offset
    // must be a multiple of 4 and stay below what the BAR has left there.
    if (configOffset % 4 != 0 || configOffset >= kRegisterBarBytes - kConfigBase)
        return kInvalidArgument;
    return DoPciCfgRead(handle, configOffset, value);
}

uint32_t CTsi721Api::RegisterRead(uint32_t handle, uint32_t offset, uint32_t count, uint32_t* values)
{
    // Checked once here for every implementation, so DoRegisterRead can rely on an aligned offset,
    // a range inside the BAR and a non-null pointer.
    if (!IsRegisterOffset(offset, count) || values == nullptr)
        return kInvalidArgument;
    return DoRegisterRead(handle, offset, count, values);
}

uint32_t CTsi721Api::RegisterWrite(uint32_t handle, uint32_t offset, uint32_t value)
{
    if (!IsRegisterOffset(offset))
        return kInvalidArgument;
    return DoRegisterWrite(handle, offset, value);
}

uint32_t CTsi721Api::SrioMaintRead(uint32_t, uint32_t, uint8_t, uint32_t, uint32_t&)
{
    return kNotAvailable;
}

uint32_t CTsi721Api::PciCfgWrite(uint32_t, uint32_t, uint32_t)
{
    return kNotAvailable;
}

uint32_t CTsi721Api::SrioMaintWrite(uint32_t, uint32_t, uint8_t, uint32_t, uint32_t)
{
    return kNotAvailable;
}

uint32_t CTsi721Api::GetLocalHostId(uint32_t handle, uint32_t& id)
{
    uint32_t csr = 0;
    // Goes through the checked read, so any implementation with DoRegisterRead gets this for free.
    // On failure id is untouched. A CSR of FF12ABCDh would give 12ABCDh: 8-bit ID 12h, 16-bit ID
    // ABCDh.
    if (const uint32_t result = RegisterRead(handle, RioReg::BaseDeviceID, 1, &csr))
        return result;
    // The CSR holds the 8-bit ID in bits 23..16 and the 16-bit ID in bits 15..0: the layout asked for.
    id = csr & 0x00FFFFFF;
    return 0;
}

uint32_t CTsi721Api::SrioIbMsgDevIdSet(uint32_t, uint32_t)
{
    return kNotAvailable;
}

uint32_t CTsi721Api::SrioIbMsgDevIdGet(uint32_t, uint32_t&)
{
    return kNotAvailable;
}

uint32_t CTsi721Api::SrioRead(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t*, uint32_t&, uint32_t)
{
    return kNotAvailable;
}

uint32_t CTsi721Api::SrioWrite(uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t&, uint32_t)
{
    return kNotAvailable;
}

uint32_t CTsi721Api::SrioMsgSend(uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t&)
{
    return kNotAvailable;
}

uint32_t CTsi721Api::SrioMsgAddRcvBuffer(uint32_t, uint32_t, uint8_t*, uint32_t&)
{
    return kNotAvailable;
}

bool CTsi721Api::WaitReceive(uint32_t, Tsi721Received&)
{
    // Returns at once instead of waiting, which is why the default CancelReceive has nothing to
    // wake.
    return false;
}

void CTsi721Api::CancelReceive(uint32_t) {}

uint32_t CTsi721Api::CfgR2pWin(uint32_t, uint32_t, const Tsi721R2pWindow&)
{
    return kNotAvailable;
}

uint32_t CTsi721Api::FreeR2pWin(uint32_t, uint32_t)
{
    return kNotAvailable;
}

uint32_t CTsi721Api::DoRegisterRead(uint32_t, uint32_t, uint32_t, uint32_t*)
{
    // The answer for an implementation without register access; GetLocalHostId then reports
    // kNotAvailable too.
    return kNotAvailable;
}

uint32_t CTsi721Api::DoRegisterWrite(uint32_t, uint32_t, uint32_t)
{
    return kNotAvailable;
}

uint32_t CTsi721Api::DoPciCfgRead(uint32_t, uint32_t, uint32_t&)
{
    return kNotAvailable;
}
