#pragma once

#include "FrameworkTypes.h"
#include "HalInterface.h"

#include <cstdint>

// VDID settings for the next discovery. Counts above the two places a PE record has are clamped to 2.
int32_t SetVDIDConfig(uint32_t ulNumSwitchVDIDs, uint32_t ulNumEPAcceptAllVDIDs,
                      uint32_t ulNumEPSecDestIDsVDIDs, uint32_t ulNumEPVDIDs,
                      uint32_t ulImplementationPreference);

// Hands out the next free destination ID of an enumeration and advances past it; non-zero when none is
// left.
using TWFM_TakeDestIDFn = int32_t (*)(uint32_t* pulID);

// Gives the PE its VDIDs from *pulNextDestID on (advancing it by the enumeration step per ID), realised
// by accept-all mode or secondary destination IDs, and records them in the PE record. With pfnTakeID
// each ID comes from it instead, so an enumeration's VDIDs skip the IDs it must not hand out.
int32_t AssignVDIDs(TWFM_PE_ADDRESS_PARAMS, uint32_t ulIsSwitch, uint32_t* pulNextDestID, RioPE* pPE,
                    TWFM_TakeDestIDFn pfnTakeID = nullptr);
