// The windows of the view's Tsi721 bridge commands (offered in the popup of a Tsi721).
#include "ChildView.h"

#include "FrameCommands.h"
#include "NetworkModel.h"
#include "NetworkViewCommands.h"
#include "Preferences.h"
#include "RioHal.h"
#include "VavozDMARegistersDlg.h"
#include "VavozMessageRxDlg.h"
#include "VavozMessageTxRegistersDlg.h"
#include "VavozPCIeToSRIODlg.h"
#include "VavozSRIOPortStatusDlg.h"
#include "VavozSRioToPCIeDlg.h"
#include "ViewHost.h"

using namespace ViewCommand;

void CChildView::ShowBridgeTool(int32_t id)
{
    switch (id)
    {
    case kPortStatus:
        return ShowBridgeWindow<CVavozSRIOPortStatusDlg>(m_portStatus);
    case kPcieToRapidIO:
        return ShowBridgeWindow<CVavozPCIeToSRIODlg>(m_pcieToRapidIO);
    case kRapidIOToPcie:
        return ShowBridgeWindow<CVavozSRioToPCIeDlg>(m_rapidIOToPcie);
    case kDmaRegisters:
        return ShowBridgeWindow<CVavozDMARegistersDlg>(m_dmaRegisters);
    case kMsgTxRegisters:
        return ShowBridgeWindow<CVavozMessageTxRegistersDlg>(m_msgTxRegisters);
    case kMsgRxRegisters:
        return ShowBridgeWindow<CVavozMessageRxDlg>(m_msgRxRegisters);
    default:
        return;
    }
}

template <typename Window>
void CChildView::ShowBridgeWindow(std::map<std::string, QWidget*>& windows)
{
    const CPEPrimitive* pe = m_network->InfoPE();
    if (!pe)
        return;
    QWidget*& window = windows[pe->UniqueID];
    if (!window)
    {
        CNetworkViewCommands& n = *m_network;
        window = new Window(
            m_host.Hal(), m_host.GetNetworkModel(), [&n] { return n.IsConnected(); },
            [this] { return m_host.Preferences().UseRoutingTables(); }, this);
    }
    static_cast<Window*>(window)->SetTarget(pe);
    window->show();
    window->raise();
    window->activateWindow();
}
