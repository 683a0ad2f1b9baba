#pragma once

#include "HalInterface.h"

#include <cstdint>
#include <span>

// One field of the Port n Control CSR a family reports, named by its top bit.
struct PortControlField
{
    uint8_t ucTopBit;
    uint8_t ucWidth;
};

// Reads Port n Control and delivers the fields the caller's mask asks for that the family has; the mask
// goes back holding the fields delivered.
int32_t ReadPortControlFields(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort,
                              std::span<const PortControlField> fields, uint32_t* pulFieldMask,
                              RioPortControl* pFields);
