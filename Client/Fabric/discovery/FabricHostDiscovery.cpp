/*
 * Answers the two discovery requests made while connecting, each with a short-lived CDiscovery
 * built on the shared HAL.
 */
#include "FabricHostDiscovery.h"

#include "DiscoveryEngine.h"

bool CFabricHostDiscovery::DiscoverLocalPE(CNetworkModel& model, CPEPrimitive& host)
{
    CDiscovery engine(m_hal);
    return engine.DiscoverLocalPE(model, host);
}

bool CFabricHostDiscovery::DiscoverLinkPartner(CNetworkModel& model, CPEPrimitive&)
{
    CDiscovery engine(m_hal);
    return engine.DiscoverLinkPartner(model) == 0;
}
