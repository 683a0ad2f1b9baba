#pragma once

#include "HostDiscovery.h"

// What connecting asks of the discovery engine, answered by the engine.
class CFabricHostDiscovery : public CHostDiscovery
{
public:
    bool DiscoverLocalPE(CNetworkModel& model, CPEPrimitive& host) override;
    bool DiscoverLinkPartner(CNetworkModel& model, CPEPrimitive& host) override;
};
