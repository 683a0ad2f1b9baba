/*
 * Both discovery steps write one line to the debug log and return false, leaving the model and the
 * host as they were.
 */
#include "NoHostDiscovery.h"

#include "DebugLog.h"

bool CNoHostDiscovery::DiscoverLocalPE(CNetworkModel&, CPEPrimitive&)
{
    DebugLogWrite(DEBUG_LOG_DISCOVERY, "Local PE discovery is not built yet; the host stands alone.\n");
    return false;
}

bool CNoHostDiscovery::DiscoverLinkPartner(CNetworkModel&, CPEPrimitive&)
{
    DebugLogWrite(DEBUG_LOG_DISCOVERY, "Link partner discovery is not built yet; the probe stands alone.\n");
    return false;
}
