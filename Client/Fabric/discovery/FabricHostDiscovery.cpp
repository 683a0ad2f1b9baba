#include "FabricHostDiscovery.h"

#include "DiscoveryEngine.h"

bool CFabricHostDiscovery::DiscoverLocalPE(CNetworkModel& model, CPEPrimitive& host)
{
    CDiscovery engine;
    return engine.DiscoverLocalPE(model, host);
}

bool CFabricHostDiscovery::DiscoverLinkPartner(CNetworkModel& model, CPEPrimitive&)
{
    CDiscovery engine;
    return engine.DiscoverLinkPartner(model) == 0;
}
