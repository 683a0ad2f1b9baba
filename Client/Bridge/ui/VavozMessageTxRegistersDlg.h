#pragma once

#include "VavozChannelsDlg.h"

class CVavozSendMessageDlg;

// "Messaging TX Registers Window": the bridge's eight outbound messaging channels.
class CVavozMessageTxRegistersDlg : public CVavozChannelsDlg
{
    Q_OBJECT

public:
    CVavozMessageTxRegistersDlg(CRioHal& hal, const CNetworkModel& model, CBridgeTarget::Flag connected,
                                CBridgeTarget::Flag useRoutingTables, QWidget* parent);

    // "Execute Message Tx Transactions": opens the window, made once and kept as long as this one.
    void OpenDriverWindow();
    CVavozSendMessageDlg* DriverWindow() const { return m_send; }

private:
    CVavozSendMessageDlg* m_send = nullptr;
};
