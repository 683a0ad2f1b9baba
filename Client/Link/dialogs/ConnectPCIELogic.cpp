/*
 * Probes for a Tsi721 board by opening board 0 and, when that works, offers it as a single
 * preselected row.
 */
#include "ConnectPCIELogic.h"

#include "ConnectDialogKind.h"
#include "Tsi721Api.h"
#include "UserPrompt.h"

void CConnectPCIELogic::Fill()
{
    m_boards.clear();
    m_selected = -1;
    m_message.clear();
    if (!m_bridge.IsAvailable())
    {
        m_message = m_bridge.UnavailableText();
        return;
    }
    uint32_t handle = 0;
    if (!m_bridge.DeviceOpen(handle, 0))
    {
        m_message = kNoBoardsText;
        return;
    }
    m_boards.push_back("Tsi721 RapidIO/PCIe Bridge 0");
    m_selected = 0;
    // The handle served only for the probe; from here on the board is known by its index.
    m_bridge.DeviceClose(handle);
}

bool CConnectPCIELogic::Accept(int32_t& kind, uint32_t& parameter)
{
    if (m_selected < 0)
    {
        GetUserPrompt().Beep(MB_OK);
        return false;
    }
    kind = CONNECT_PCIE;
    parameter = static_cast<uint32_t>(m_selected);
    return true;
}
