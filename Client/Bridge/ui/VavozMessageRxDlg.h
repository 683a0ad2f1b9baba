#pragma once

#include "VavozChannelsDlg.h"

class CVavozShowMessageDlg;

// "Messaging RX Registers Window": the bridge's eight inbound messaging channels.
class CVavozMessageRxDlg : public CVavozChannelsDlg
{
    Q_OBJECT

public:
    CVavozMessageRxDlg(CRioHal& hal, const CNetworkModel& model, CBridgeTarget::Flag connected,
                       CBridgeTarget::Flag useRoutingTables, QWidget* parent);

    // "Receive Messages...": opens the window, made once and kept as long as this one.
    void OpenDriverWindow();
    CVavozShowMessageDlg* DriverWindow() const { return m_show; }

private:
    CVavozShowMessageDlg* m_show = nullptr;
};
