#pragma once

#include "VavozChannelsDlg.h"

// "Messaging RX Registers Window": the bridge's eight inbound messaging channels.
class CVavozMessageRxDlg : public CVavozChannelsDlg
{
    Q_OBJECT

public:
    CVavozMessageRxDlg(CRioHal& hal, const CNetworkModel& model, CBridgeTarget::Flag connected,
                       CBridgeTarget::Flag useRoutingTables, QWidget* parent);
};
