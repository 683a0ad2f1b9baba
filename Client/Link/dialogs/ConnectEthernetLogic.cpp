/*
 * Turns the chosen row of the target list into a TCP or UDP connection, holding the choice as an
 * index that is dropped when the list is loaded or the row deleted.
 */
#include "ConnectEthernetLogic.h"

#include "ConnectDialogKind.h"
#include "UserPrompt.h"

void CConnectEthernetLogic::Open()
{
    m_targets.Load();
    m_chosen.reset();
}

bool CConnectEthernetLogic::Close()
{
    return !m_targets.Changed() || m_targets.Save();
}

void CConnectEthernetLogic::Choose(int row)
{
    // A row out of range clears the choice but leaves the UDP flag as it was.
    m_chosen.reset();
    if (row < 0 || static_cast<size_t>(row) >= m_targets.Rows().size())
        return;
    m_chosen = static_cast<size_t>(row);
    m_udp = m_targets.Rows()[*m_chosen].IsUdp();
}

bool CConnectEthernetLogic::DeleteChosen()
{
    if (!m_chosen || !m_targets.Delete(*m_chosen))
    {
        GetUserPrompt().Beep(MB_OK);
        return false;
    }
    m_chosen.reset();
    return true;
}

bool CConnectEthernetLogic::Accept(int32_t& kind, uint32_t& parameter)
{
    // The list can shrink through Targets() after a row was chosen, so the index is checked again.
    if (!m_chosen || *m_chosen >= m_targets.Rows().size())
    {
        GetUserPrompt().Beep(MB_OK);
        return false;
    }
    const TargetRow& row = m_targets.Rows()[*m_chosen];
    m_udp = row.IsUdp();
    kind = m_udp ? CONNECT_ETHERNET_UDP : CONNECT_ETHERNET_TCP;
    parameter = row.address;
    return true;
}
