#pragma once

#include "FrameworkPlatform.h"
#include "FrameworkStatusCodes.h"
#include "HalDispatch.h"
#include "HalRegistry.h"
#include "RioRegisters.h"

#include <cstdint>

// Shared by the dispatcher sources: the PE address passed on unchanged, the family lookup and the
// single-word register accesses of the defaults.
#define TWFM_PE_ADDRESS_ARGS wVendorID, wDeviceID, ucLocalPort, ulDestID, ucHopCount

namespace hal_detail
{
// Runs the family's function for the slot when the device's record has one; true when it ran.
template <typename Fn, typename... Args>
bool RunFamily(int32_t& lStatus, Fn HalInterface::*slot, uint16_t wVendorID, uint16_t wDeviceID, Args... args)
{
    const HalInterface* hal = FindHalInterface(wDeviceID, wVendorID);
    if (!hal || !(hal->*slot))
        return false;
    lStatus = (hal->*slot)(args...);
    return true;
}

// The family's function when there is one, else the default status of an operation that the standard
// registers cannot perform (or need not).
template <typename Fn, typename... Args>
int32_t FamilyOr(int32_t lDefault, Fn HalInterface::*slot, uint16_t wVendorID, uint16_t wDeviceID,
                 Args... args)
{
    int32_t lStatus = 0;
    return RunFamily(lStatus, slot, wVendorID, wDeviceID, args...) ? lStatus : lDefault;
}

template <typename Fn>
bool HasFamilySlot(Fn HalInterface::*slot, uint16_t wVendorID, uint16_t wDeviceID)
{
    const HalInterface* hal = FindHalInterface(wDeviceID, wVendorID);
    return hal && hal->*slot;
}

inline int32_t ReadReg(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                       uint32_t* pulValue)
{
    return MaintRead(ucLocalPort, ulDestID, ucHopCount, ulOffset, pulValue, 1, 4, 4);
}

inline int32_t WriteReg(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                        uint32_t ulValue)
{
    return MaintWrite(ucLocalPort, ulDestID, ucHopCount, ulOffset, &ulValue, 1, 4, 4);
}

// The register of a port in the block the device's extended-features pointer names.
inline int32_t EfPortRegister(TWFM_PE_ADDRESS_PARAMS, uint32_t ulRegister, uint8_t ucPort,
                              uint32_t* pulOffset)
{
    uint16_t wEF = 0;
    const int32_t lStatus = GetExtFeaturesPointer(TWFM_PE_ADDRESS_ARGS, &wEF);
    if (lStatus == 0)
        *pulOffset = RioReg::EfPortRegister(wEF, ulRegister, ucPort);
    return lStatus;
}

// Reads a port's register in the extended-features block; the offset is kept for a write back.
inline int32_t ReadEfPortRegister(TWFM_PE_ADDRESS_PARAMS, uint32_t ulRegister, uint8_t ucPort,
                                  uint32_t* pulOffset, uint32_t* pulValue)
{
    const int32_t lStatus = EfPortRegister(TWFM_PE_ADDRESS_ARGS, ulRegister, ucPort, pulOffset);
    return lStatus == 0 ? ReadReg(ucLocalPort, ulDestID, ucHopCount, *pulOffset, pulValue) : lStatus;
}

template <typename T>
void Put(T* pOut, T value)
{
    if (pOut)
        *pOut = value;
}
} // namespace hal_detail
