#pragma once

#include "PEInformation.h"

#include <string>

// The PE Information dialog's fields and its OK rules.
class CDevVendLogic
{
public:
    enum class EField
    {
        None,
        DeviceId,
        VendorId,
    };

    explicit CDevVendLogic(const PEInformation& start);

    std::string deviceText;
    std::string vendorText;
    std::string commonName;
    uint32_t peType = 0; // the OR of the ticked type boxes

    // OK: both IDs must be numbers of at most 16 bits (a wider one is refused, never cut) and at least one
    // type box ticked; else the message is shown, failed names the field to select, and false.
    bool Accept(PEInformation& out, EField& failed) const;
};
