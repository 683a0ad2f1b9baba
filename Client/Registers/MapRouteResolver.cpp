#include "MapRouteResolver.h"

#include "PEList.h"
#include "RioHal.h"
#include "SettingsStore.h"
#include "UserPrompt.h"
#include "WorkingDlg.h"

bool CMapRouteResolver::Resolve(const CPEPrimitive& pe, PEAddress& address)
{
    if (!m_pes || !m_conns)
        return false;
    const CPEPrimitive* host = m_pes->GetConnectedHost();
    if (!host)
        return false;
    if (host == &pe || host->GetID() == pe.GetID())
    {
        address = PEAddress{0xFFFFFFFF, 0};
        return true;
    }
    bool useTables = m_mode == Mode::kLookUpOnly || (m_useTables && *m_useTables);
    uint32_t destId = 0;
    uint32_t hops = 0;
    if (useTables && CRioHal::FindRouteToPE(*host, pe, *m_pes, *m_conns, destId, hops, false) == 0)
    {
        address = PEAddress{destId, static_cast<uint8_t>(hops)};
        return true;
    }
    return m_mode == Mode::kLookUpOrProgram && Program(*host, pe, address);
}

bool CMapRouteResolver::Program(const CPEPrimitive& host, const CPEPrimitive& pe, PEAddress& address)
{
    bool largeIds = GetDefaultDestIDSize() == 16;
    uint32_t hops = 0;
    int32_t status = 0;
    {
        CWorkingDlg progress;
        progress.SetStatusText("Configuring routing tables.  Please wait...");
        status = CRioHal::GetInstance()->ProgramRouteToPE(*m_conns, host.GetID(), pe.GetID(), largeIds, hops);
    }
    if (status != 0)
    {
        ShowMessage("Unable to configure routing tables.\n", MB_OK | MB_ICONERROR);
        return false;
    }
    // The routed ID of the current size: FFh with 8-bit IDs, FFFFh with 16-bit ones.
    address = PEAddress{largeIds ? 0xFFFFu : 0xFFu, static_cast<uint8_t>(hops), true};
    return true;
}
