#pragma once

class CNetworkModel;
class CPEPrimitive;

// What connecting asks of the discovery engine: the PEs around a host that is a bridge, memory or
// switch, and the link partner of a probe host. Both add what they find to the model.
class CHostDiscovery
{
public:
    virtual ~CHostDiscovery() = default;
    virtual bool DiscoverLocalPE(CNetworkModel& model, CPEPrimitive& host) = 0;
    virtual bool DiscoverLinkPartner(CNetworkModel& model, CPEPrimitive& host) = 0;
};
