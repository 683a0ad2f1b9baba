#pragma once

#include "VavozChannelsDlg.h"

// "Messaging TX Registers Window": the bridge's eight outbound messaging channels.
class CVavozMessageTxRegistersDlg : public CVavozChannelsDlg
{
    Q_OBJECT

public:
    CVavozMessageTxRegistersDlg(CRioHal& hal, const CNetworkModel& model, CBridgeTarget::Flag connected,
                                CBridgeTarget::Flag useRoutingTables, QWidget* parent);
};
