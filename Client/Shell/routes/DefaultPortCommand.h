#pragma once

#include <cstdint>
#include <functional>

class CDefaultPortDlgLogic;
class CNetworkModel;
class CPEPrimitive;
class CRioHal;

// Set Default Port on a switch of the active map: reads the port the switch sends unrouted IDs to, lets
// the user change it and writes it back.
class CDefaultPortCommand
{
public:
    static constexpr int32_t kNotSupported = -47;
    static constexpr int32_t kNotAvailable = -28;

    explicit CDefaultPortCommand(CRioHal& hal) : m_hal(hal) {}

    // The dialog: false when cancelled; it keeps itself open until its logic accepts the entry.
    std::function<bool(CDefaultPortDlgLogic& dialog)> RunDialog;
    std::function<void(const CPEPrimitive&)> RefreshPE;

    // False when nothing was written.
    bool Run(const CNetworkModel& model, CPEPrimitive& pe) const;

private:
    CRioHal& m_hal;
};
