/*
 * Works out the destination ID and hop count by which the connected host reaches a PE. Program
 * sets up a route on the devices and uses the all-ones ID, while Find searches the map's existing
 * tables. Both show the caller's text on failure, so callers just stop.
 */
#include "SwitchAddress.h"

#include "NetworkModel.h"
#include "RioHal.h"
#include "SettingsStore.h"
#include "UserPrompt.h"

uint32_t SwitchAddress::AllOnesID()
{
    return LargeIDs() ? 0xFFFF : 0xFF;
}

bool SwitchAddress::LargeIDs()
{
    return GetDefaultDestIDSize() == 16;
}

bool SwitchAddress::Program(CRioHal& hal, const CNetworkModel& model, const CPEPrimitive& pe,
                            const std::string& failureText)
{
    const CPEPrimitive* host = model.ActivePEs.GetConnectedHost();
    uint32_t hops = 0;
    if (!host ||
        hal.ProgramRouteToPE(model.ActiveConnections, host->GetID(), pe.GetID(), LargeIDs(), hops) != 0)
    {
        ShowMessage(failureText);
        return false;
    }
    // The members are set after the route has been programmed, so a failure leaves them as they
    // were.
    DestID = AllOnesID();
    HopCount = hops;
    return true;
}

bool SwitchAddress::Find(const CNetworkModel& model, const CPEPrimitive& pe, const std::string& failureText)
{
    const CPEPrimitive* host = model.ActivePEs.GetConnectedHost();
    // The search writes straight into the members, so use them after a true result.
    if (!host || CRioHal::FindRouteToPE(*host, pe, model.ActivePEs, model.ActiveConnections, DestID, HopCount,
                                        false) != 0)
    {
        ShowMessage(failureText);
        return false;
    }
    return true;
}
