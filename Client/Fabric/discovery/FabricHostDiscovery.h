#pragma once

#include "HostDiscovery.h"

class CRioHal;

// What connecting asks of the discovery engine, answered by the engine.
class CFabricHostDiscovery : public CHostDiscovery
{
public:
    explicit CFabricHostDiscovery(CRioHal& hal) : m_hal(hal) {}

    bool DiscoverLocalPE(CNetworkModel& model, CPEPrimitive& host) override;
    bool DiscoverLinkPartner(CNetworkModel& model, CPEPrimitive& host) override;

private:
    CRioHal& m_hal;
};
