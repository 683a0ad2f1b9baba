// The view's commands for the Tsi721 bridges of the map (offered in the popup of a Tsi721).
#include "ChildView.h"

#include "CommandTable.h"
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

void CChildView::AddBridgeCommands()
{
    CNetworkViewCommands& n = *m_network;
    m_commands->Add({.id = kPortStatus,
                     .text = tr("Port Status..."),
                     .enabled = WhenIdle([&n] { return n.InfoPE() != nullptr && n.IsConnected(); }),
                     .handler = [this] { ShowPortStatus(); }});
    const auto whenBridge = WhenIdle([&n] { return n.InfoPE() != nullptr && n.IsConnected(); });
    const struct
    {
        int32_t id;
        const char* text;
        std::function<void()> handler;
    } windows[] = {
        {kPcieToRapidIO, "PCIe to RapidIO Bridge...",
         [this] { ShowBridgeWindow<CVavozPCIeToSRIODlg>(m_pcieToRapidIO); }},
        {kRapidIOToPcie, "RapidIO to PCIe Bridge...",
         [this] { ShowBridgeWindow<CVavozSRioToPCIeDlg>(m_rapidIOToPcie); }},
        {kDmaRegisters, "DMA Registers...",
         [this] { ShowBridgeWindow<CVavozDMARegistersDlg>(m_dmaRegisters); }},
        {kMsgTxRegisters, "Msg Tx Registers...",
         [this] { ShowBridgeWindow<CVavozMessageTxRegistersDlg>(m_msgTxRegisters); }},
        {kMsgRxRegisters, "Msg Rx Registers...",
         [this] { ShowBridgeWindow<CVavozMessageRxDlg>(m_msgRxRegisters); }},
    };
    for (const auto& window : windows)
        m_commands->Add(
            {.id = window.id, .text = tr(window.text), .enabled = whenBridge, .handler = window.handler});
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

void CChildView::ShowPortStatus()
{
    const CPEPrimitive* pe = m_network->InfoPE();
    if (!pe)
        return;
    CVavozSRIOPortStatusDlg*& window = m_portStatus[pe->UniqueID];
    if (!window)
    {
        CNetworkViewCommands& n = *m_network;
        window = new CVavozSRIOPortStatusDlg(
            m_host.Hal(), m_host.GetNetworkModel(), [&n] { return n.IsConnected(); },
            [this] { return m_host.Preferences().UseRoutingTables(); }, this);
    }
    window->SetTarget(pe);
    window->show();
    window->raise();
    window->activateWindow();
}
