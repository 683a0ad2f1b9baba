#pragma once

#include "PEAddress.h"

#include <cstdint>
#include <string>
#include <vector>

class CPEPrimitive;
class CRegister;
class CRioHal;

// The network browser's bulk register transfers of the registers under a tree item: upload into the
// PE's stored values, or download of the stored values with a read-back.
class CBrowserTransfer
{
public:
    struct Item
    {
        const CRegister* reg = nullptr;
        uint32_t offset = 0;
    };

    explicit CBrowserTransfer(CRioHal& hal) : m_hal(hal) {}

    // Asks above 50 registers; false when nothing was done or the first failure was reported.
    bool Upload(CPEPrimitive& pe, const PEAddress& address, const std::vector<Item>& items);
    // Registers that were never uploaded are written only when the user agrees.
    bool Download(CPEPrimitive& pe, const PEAddress& address, const std::vector<Item>& items);
    // Reads the switch's multicast capabilities into the map; false after the message.
    bool ReadMulticastCaps(CPEPrimitive& pe, const PEAddress& address);
    // "Error %d (%s) encountered when %s." with the routing hint (and the probe's report, when any).
    std::string FailureText(int32_t status, const char* action) const;

private:
    CRioHal& m_hal;
};
