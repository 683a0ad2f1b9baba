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
    m_commands->Add(
        {.id = kDmaRegisters, .text = tr("DMA Registers..."), .enabled = whenBridge, .handler = [this] {
             ShowBridgeWindow<CVavozDMARegistersDlg>(m_dmaRegisters);
         }});
    m_commands->Add(
        {.id = kMsgTxRegisters, .text = tr("Msg Tx Registers..."), .enabled = whenBridge, .handler = [this] {
             ShowBridgeWindow<CVavozMessageTxRegistersDlg>(m_msgTxRegisters);
         }});
    m_commands->Add(
        {.id = kMsgRxRegisters, .text = tr("Msg Rx Registers..."), .enabled = whenBridge, .handler = [this] {
             ShowBridgeWindow<CVavozMessageRxDlg>(m_msgRxRegisters);
         }});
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
            *CRioHal::GetInstance(), m_host.GetNetworkModel(), [&n] { return n.IsConnected(); },
            [] { return CPreferences::GetInstance()->UseRoutingTables(); }, this);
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
            *CRioHal::GetInstance(), m_host.GetNetworkModel(), [&n] { return n.IsConnected(); },
            [] { return CPreferences::GetInstance()->UseRoutingTables(); }, this);
    }
    window->SetTarget(pe);
    window->show();
    window->raise();
    window->activateWindow();
}
