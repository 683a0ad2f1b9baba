// The view's commands for the Tsi721 bridges of the map (offered in the popup of a Tsi721).
#include "ChildView.h"

#include "CommandTable.h"
#include "FrameCommands.h"
#include "NetworkModel.h"
#include "NetworkViewCommands.h"
#include "Preferences.h"
#include "RioHal.h"
#include "VavozSRIOPortStatusDlg.h"
#include "ViewHost.h"

using namespace ViewCommand;

void CChildView::AddBridgeCommands()
{
    CNetworkViewCommands& n = *m_network;
    m_commands->Add({.id = kPortStatus,
                     .text = tr("Port Status..."),
                     .enabled = WhenIdle([&n] { return n.InfoPE() != nullptr && n.IsConnected(); }),
                     .handler = [this] { ShowPortStatus(); }});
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
