#include "ViewRouteResolver.h"

#include "NetworkModel.h"
#include "RioHal.h"
#include "UserPrompt.h"

bool CViewRouteResolver::Resolve(const CPEPrimitive& pe, PEAddress& address)
{
    std::string failure;
    if (Reach(m_model, pe, address, failure))
        return true;
    ShowMessage(failure, MB_OK | MB_ICONERROR);
    return false;
}

bool CViewRouteResolver::Reach(const CNetworkModel& model, const CPEPrimitive& pe, PEAddress& address,
                               std::string& failure)
{
    const CPEPrimitive* host = model.ActivePEs.GetConnectedHost();
    CRioHal* hal = CRioHal::GetInstance();
    uint32_t hops = 0;
    if (!pe.UsesDestID)
    {
        const bool large = hal && hal->GetUseLongDestIDs();
        if (!host || !hal ||
            hal->ProgramRouteToPE(model.ActiveConnections, host->GetID(), pe.GetID(), large, hops) != 0)
        {
            failure = kNoRouteConfigured;
            return false;
        }
        address = PEAddress{large ? 0xFFFFu : 0xFFu, uint8_t(hops)};
        return true;
    }
    uint32_t destId = 0;
    if (!host ||
        CRioHal::FindRouteToPE(*host, pe, model.ActivePEs, model.ActiveConnections, destId, hops, true) != 0)
    {
        failure = kNoRouteFound;
        return false;
    }
    address = PEAddress{destId, uint8_t(hops)};
    return true;
}
