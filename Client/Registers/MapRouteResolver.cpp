/*
 * Turns a PE of the map into the destination ID and hop count that reach it from the connected
 * host. Resolve shows the message, if there is one, while Reach picks the way by mode and leaves
 * the lookup or the programming to LookUp and Program. Both of these fill the address only on
 * success. SetLists or the longer constructor must have supplied the lists, or nothing is
 * reachable.
 */
#include "MapRouteResolver.h"

#include "PEList.h"
#include "RioHal.h"
#include "SettingsStore.h"
#include "UserPrompt.h"
#include "WorkingDlg.h"

bool CMapRouteResolver::Resolve(const CPEPrimitive& pe, PEAddress& address)
{
    std::string failure;
    if (Reach(pe, address, failure))
        return true;
    if (!failure.empty())
        ShowMessage(failure, MB_OK | MB_ICONERROR);
    return false;
}

bool CMapRouteResolver::Reach(const CPEPrimitive& pe, PEAddress& address, std::string& failure) const
{
    if (!m_pes || !m_conns)
        return false;
    const CPEPrimitive* host = m_pes->GetConnectedHost();
    // Comes before the host check because this mode reports a missing host as a failure, while the
    // others return false without a text.
    if (m_mode == Mode::kByOwnID)
        return ReachByOwnID(host, pe, address, failure);
    if (!host)
        return false;
    // The host itself needs no route: FFFFFFFFh with 0 hops stands for it.
    if (host == &pe || host->GetID() == pe.GetID())
    {
        address = PEAddress{0xFFFFFFFF, 0};
        return true;
    }
    // Lookup-only mode ignores the preference; in the other mode an unset flag pointer counts as
    // off.
    const bool useTables = m_mode == Mode::kLookUpOnly || (m_useTables && *m_useTables);
    if (useTables && LookUp(*host, pe, false, address))
        return true;
    if (m_mode != Mode::kLookUpOrProgram)
        return false;
    // The inner block closes the working window before the caller shows a failure message.
    bool programmed = false;
    {
        CWorkingDlg progress;
        progress.SetStatusText("Configuring routing tables.  Please wait...");
        programmed = Program(*host, pe, GetDefaultDestIDSize() == 16, address);
    }
    if (!programmed)
    {
        failure = kNoRouteConfigured;
        return false;
    }
    address.programmed = true;
    return true;
}

bool CMapRouteResolver::ReachByOwnID(const CPEPrimitive* host, const CPEPrimitive& pe, PEAddress& address,
                                     std::string& failure) const
{
    // Without an ID of its own the PE cannot be found in the tables, so a route has to be
    // programmed.
    if (!pe.UsesDestID)
    {
        if (host && Program(*host, pe, m_hal.GetUseLongDestIDs(), address))
            return true;
        failure = kNoRouteConfigured;
        return false;
    }
    if (host && LookUp(*host, pe, true, address))
        return true;
    failure = kNoRouteFound;
    return false;
}

bool CMapRouteResolver::LookUp(const CPEPrimitive& host, const CPEPrimitive& pe, bool editedTables,
                               PEAddress& address) const
{
    uint32_t destId = 0;
    uint32_t hops = 0;
    if (CRioHal::FindRouteToPE(host, pe, *m_pes, *m_conns, destId, hops, editedTables) != 0)
        return false;
    address = PEAddress{destId, static_cast<uint8_t>(hops)};
    return true;
}

bool CMapRouteResolver::Program(const CPEPrimitive& host, const CPEPrimitive& pe, bool largeIds,
                                PEAddress& address) const
{
    uint32_t hops = 0;
    if (m_hal.ProgramRouteToPE(*m_conns, host.GetID(), pe.GetID(), largeIds, hops) != 0)
        return false;
    // The routed ID of that size: FFh with 8-bit IDs, FFFFh with 16-bit ones.
    address = PEAddress{largeIds ? 0xFFFFu : 0xFFu, static_cast<uint8_t>(hops)};
    return true;
}
