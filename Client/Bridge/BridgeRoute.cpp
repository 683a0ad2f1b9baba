#include "BridgeRoute.h"

#include "NetworkModel.h"
#include "RioHal.h"
#include "SettingsStore.h"
#include "UserPrompt.h"

bool CBridgeRoute::SetUp(CRioHal& hal, const CNetworkModel& model, const CPEPrimitive& target, bool connected,
                         bool useRoutingTables, uint32_t& destId, uint8_t& hopCount)
{
    const CPEPrimitive* host = model.ActivePEs.GetConnectedHost();
    if (!connected || host == nullptr)
        return false;
    if (host == &target)
    {
        destId = kLocalDestId;
        hopCount = 0;
        return true;
    }
    uint32_t hops = 0;
    uint32_t id = 0;
    if (useRoutingTables &&
        CRioHal::FindRouteToPE(*host, target, model.ActivePEs, model.ActiveConnections, id, hops, false) == 0)
    {
        destId = id;
        hopCount = static_cast<uint8_t>(hops);
        return true;
    }
    if (hal.ProgramRouteToPE(model.ActiveConnections, host->GetID(), target.GetID(),
                             GetDefaultDestIDSize() == 16, hops) != 0)
    {
        ShowMessage("Unable to configure routing tables.\n");
        return false;
    }
    destId = kRoutedDestId;
    hopCount = static_cast<uint8_t>(hops);
    return true;
}
