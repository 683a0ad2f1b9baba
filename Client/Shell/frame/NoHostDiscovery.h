#pragma once

#include "HostDiscovery.h"

// Stands in until the discovery engine is built: finds nothing and says so in the debug log.
class CNoHostDiscovery : public CHostDiscovery
{
public:
    bool DiscoverLocalPE(CNetworkModel& model, CPEPrimitive& host) override;
    bool DiscoverLinkPartner(CNetworkModel& model, CPEPrimitive& host) override;
};
